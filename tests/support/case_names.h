// Table cases shown by their names in GoogleTest's reports.
#pragma once

#include <ostream>
#include <string>

namespace case_names {

// Shows a table case by its name in test reports. A test file brings it in with
// `using case_names::PrintTo;` in the namespace of its case types, where GoogleTest finds it.
template <typename Case>
requires requires(const Case& c, std::ostream& os) {
    os << c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Names each case of an instantiated table by its name, as INSTANTIATE_TEST_SUITE_P's last
// argument.
inline constexpr auto by_name = [](const auto& info) { return std::string(info.param.name); };

}  // namespace case_names
