/*
 * Keeps ownership and cash in the saved preferences, and turns amounts into label text and label
 * text into amounts. Nothing is cached, so a read sees the latest saved value.
 */
#include "store/store_common.h"

#include <charconv>

#include "game_core/progress_keys.h"
#include "platform/world.h"

namespace ls::store {

bool item_owned(int index) {
    return prefs().get_int(progress_keys::BuyItem_key(index)) == 1;
}

void mark_owned(int index) {
    prefs().set_int(progress_keys::BuyItem_key(index), 1);
}

int cash() {
    return prefs().get_int(progress_keys::Cash);
}

void set_cash(int value) {
    prefs().set_int(progress_keys::Cash, value);
}

std::string bare_cash(int value) {
    return std::to_string(value);
}

std::string dollar_cash(int value) {
    return "$ " + std::to_string(value);
}

std::string buy_question(const std::string& name, int price) {
    return "Buy " + (name.empty() ? std::string("this item") : name) + " for " +
           dollar_cash(price) + "?";
}

// from_chars accepts neither leading blanks nor a plus sign, so both are stripped first: " +400 "
// gives 400.
std::optional<int> parse_price(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // "+-5" keeps its plus and so fails, instead of being read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used: "400 coins" gives nothing, as does a number too large for int.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace ls::store
