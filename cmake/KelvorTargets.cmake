# A core library is every .cpp of its folder; it never links Qt.
function(kelvor_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} INTERFACE)
  endif()
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  else()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# The calling folder's test sources: every *_test.cpp, then every *_itest.cpp.
function(kelvor_test_sources out)
  file(GLOB unit CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB integration CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_itest.cpp)
  set(${out} ${unit} ${integration} PARENT_SCOPE)
endfunction()

# A test program of one source, labelled integration for *_itest.cpp and unit
# otherwise, run in its build folder with windows offscreen.
function(kelvor_test_program target src)
  add_executable(${target} ${src})
  if(src MATCHES "_itest\\.cpp$")
    set(label integration)
  else()
    set(label unit)
  endif()
  add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${target} PROPERTIES LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# One test program per *_test.cpp (label unit) or *_itest.cpp (label integration)
# in the calling folder; each links the libraries given and GoogleTest.
function(kelvor_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  kelvor_test_sources(sources)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  # The folder's own helpers are built once and shared by its test programs.
  set(folder_support "")
  if(support)
    set(folder_support ${folder}_testsupport)
    add_library(${folder_support} STATIC ${support})
    target_link_libraries(${folder_support} PUBLIC ${ARG_LIBS} kelvor_testsupport GTest::gtest GTest::gmock)
  endif()
  foreach(src IN LISTS sources)
    get_filename_component(stem ${src} NAME_WE)
    set(target ${folder}_${stem})
    kelvor_test_program(${target} ${src})
    target_link_libraries(${target} PRIVATE ${folder_support} ${ARG_LIBS} kelvor_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    # A program whose tests passed but some skipped shows as skipped, not as
    # passed: GoogleTest then ends its output with the list of skipped tests.
    # A failure is listed after them, so a program with one still fails.
    set_tests_properties(${target} PROPERTIES
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\] [^\n]*\n$")
  endforeach()
endfunction()

# A window library is every .cpp, .h and .ui of its folder under gui/; unlike
# the core libraries it links Qt.
function(kelvor_gui_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Widgets ${ARG_DEPENDS})
endfunction()

# One window test program per *_test.cpp (label unit) or *_itest.cpp (label
# integration) in the calling folder under tests/gui/, run offscreen; each
# links the libraries given and the window test support, which brings main().
function(kelvor_gui_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  kelvor_test_sources(sources)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(src IN LISTS sources)
    get_filename_component(stem ${src} NAME_WE)
    set(target gui_${folder}_${stem})
    kelvor_test_program(${target} ${src})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} kelvor_gui_testsupport)
    # A modal window that a test forgot to close would wait for ever.
    set_tests_properties(${target} PROPERTIES TIMEOUT 120)
  endforeach()
endfunction()
