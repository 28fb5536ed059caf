// What the two store screens share: the saved ownership family, the cash label's two forms, price
// labels read as numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ref.h"

namespace ls {

class SceneObject;

namespace store {

/// Whether item `index` is owned ("BuyItem_" + index = 1); both stores read the same keys.
bool item_owned(int index);
/// Saves "BuyItem_" + index = 1.
void mark_owned(int index);
/// The saved cash.
int cash();
/// Saves the cash.
void set_cash(int value);
/// The cash label at start: the bare number.
std::string bare_cash(int value);
/// The cash label after a purchase or a reward: "$ " and the number.
std::string dollar_cash(int value);
/// The buy confirmation's question, naming the item and its price ("Buy Scout for $ 400?").
std::string buy_question(const std::string& name, int price);
/// A price label's text as a decimal integer (blanks around it allowed), or nothing.
std::optional<int> parse_price(std::string_view text);

}  // namespace store
}  // namespace ls
