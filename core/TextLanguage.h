#pragma once

namespace steppe {

class PlainStore;

// The game's own translated texts come in six languages, in this order.
enum class TextLanguage { Turkish, English, Russian, Spanish, Arabic, Urdu };

// The first of "English", "Rusca", "Spanish", "Arapca", "Urduca" that reads 1 picks the language; else
// Turkish. Read afresh at every use, so a change in the menu applies to the next text.
TextLanguage chosenTextLanguage(const PlainStore& plain);

} // namespace steppe
