#pragma once

#include <string>

namespace steppe {

class PlainStore;

// The languages of the game's own translated texts, which carry one string each.
enum class TextLanguage { Turkish, English, Russian, Spanish, Arabic, Urdu };

// The first of "English", "Rusca", "Spanish", "Arapca", "Urduca" that reads 1, else Turkish. "Turkce" is
// never read: Turkish is what is left.
TextLanguage textLanguage(const PlainStore& plain);

// The six strings of one translated text.
struct Translations {
    const std::string& tr;
    const std::string& eng;
    const std::string& rus;
    const std::string& esp;
    const std::string& arb;
    const std::string& urdu;

    const std::string& in(TextLanguage language) const;
};

} // namespace steppe
