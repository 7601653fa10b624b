#pragma once
// Saved smart filters: named expressions the window maps onto its status filters.

#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "workspace/records.hpp"

namespace orv::workspace {

std::vector<SmartFilter> smart_filter_list();
// Trims both texts, checks them and appends a new filter; the stored filter.
Result<SmartFilter> smart_filter_create(std::string_view name, std::string_view expression);
// Removes every filter with exactly that id.
Result<void> smart_filter_delete(const std::string& id);

} // namespace orv::workspace
