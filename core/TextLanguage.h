#pragma once

#include <array>
#include <string>

namespace steppe {

class PlainStore;

// The game's own translated texts come in six languages, in this order.
enum class TextLanguage { Turkish, English, Russian, Spanish, Arabic, Urdu };

// The first of "English", "Rusca", "Spanish", "Arapca", "Urduca" that reads 1 picks the language; else
// Turkish. Read afresh at every use, so a change in the menu applies to the next text.
TextLanguage chosenTextLanguage(const PlainStore& plain);

// One text per language, in the order above.
using LanguageTexts = std::array<const std::string*, 6>;
// The text the language keys choose now.
const std::string& inChosenLanguage(const PlainStore& plain, const LanguageTexts& texts);

} // namespace steppe
