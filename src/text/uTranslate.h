#pragma once
// The program's texts in the user's language. Every caption, message and
// unit word passes through Translate; the dictionary installs itself as the
// translator, and until it does every text stays as written (English).
#include <functional>
#include <string>
#include <string_view>

using TTranslator = std::function<std::string(std::string_view Text)>;
// Null removes the translator. Returns the previous one.
TTranslator SetTranslator(TTranslator Translator);
std::string Translate(std::string_view Text);
