// The banner state that screens last asked the ad service for.
#pragma once

#include "platform/enum_table.h"

namespace ls {

enum class BannerStatus { Show = 0, Hide = 1 };

template <>
const EnumTable<BannerStatus>& enum_table<BannerStatus>();

}  // namespace ls
