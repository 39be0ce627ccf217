#pragma once

#include <functional>
#include <string>

namespace testsupport {

// Runs body as an ordinary user and returns what it returned. An ordinary
// user runs it in this process; root runs it in a child that gives up root
// for nobody, without supplementary groups (so not in dialout either). An
// exception becomes "exception: " and its text; a child that cannot give up
// root or dies says so in the result.
std::string AsOrdinaryUser(const std::function<std::string()>& body);

} // namespace testsupport
