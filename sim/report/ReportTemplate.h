// The report page's HTML with its style and script, as made at build time from
// ReportTemplate.html: "@TITLE@" and "@DATA@" mark where the title and the data go.
#pragma once

#include <string_view>

namespace sim {

std::string_view reportTemplate();

}  // namespace sim
