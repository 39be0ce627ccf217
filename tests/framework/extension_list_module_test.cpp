#include "framework/module_registry.h"
#include "framework/tvobject_module.h"
#include "framework/tvobject_registry.h"
#include "framework/vek_extension_list.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <string>

using namespace framework;

// The extension class is registered when its module starts, not when a list is
// first read.
TEST(ExtensionListModule, RegistersItsClassAtItsStart) {
    testsupport::ScriptedDialogs dialogs; // the unregistered class is shown
    // One extension "Z" of kind 4: count 1, limit 10, delta 5, then the item.
    const std::string oneItem("\x01\x00\x0A\x00\x05\x00\x55\x56\x04\x01Z", 11);
    ModuleRegistry registry;
    RegisterObjectStreamModule(registry);
    RegisterExtensionListModule(registry);
    const auto before = ExtensionListFromBytes(oneItem);
    ASSERT_EQ(before->Count, 1);
    EXPECT_EQ(before->ExtensionAt(0), nullptr); // its class is not known yet
    EXPECT_EQ(dialogs.LastMessage().Text, "Get mit nicht registriertem Object (ID:22101)!");
    EXPECT_EQ(FindStreamClass(tKelvorExtension::kClassID, true), nullptr);
    registry.StartAll();
    EXPECT_NE(FindStreamClass(tKelvorExtension::kClassID, true), nullptr);
    const auto list = ExtensionListFromBytes(oneItem);
    ASSERT_EQ(list->Count, 1);
    EXPECT_EQ(list->ExtensionAt(0)->Kind, 4);
    registry.StopAll();
}

// Every module in its place: the new ones after the object streams, the
// language modules before the language editor's switch; they stop in reverse.
TEST(ModuleRegistry, ModulesStartInTheirPlaceAndStopInReverse) {
    std::string trace;
    {
        ModuleRegistry registry;
        const std::pair<ModuleSlot, char> modules[] = {
            {ModuleSlot::LanguageEditorSwitch, 'E'}, {ModuleSlot::LanguageProject, 'P'},
            {ModuleSlot::SerialPortSettings, 'S'},   {ModuleSlot::ExtensionList, 'X'},
            {ModuleSlot::LanguageFiles, 'F'},        {ModuleSlot::NumberHelpers, 'N'},
            {ModuleSlot::ObjectStreams, 'O'},        {ModuleSlot::Log, 'L'},
        };
        for (const auto& [slot, letter] : modules)
            registry.Register(
                slot, [&trace, l = letter] { trace += l; },
                [&trace, l = letter] { trace += static_cast<char>(l + 32); });
        registry.StartAll();
        registry.StopAll();
    }
    EXPECT_EQ(trace, "LOXNSFPEepfsnxol");
}
