/*
 * Holds one program-wide translator; Translate calls it, or copies the text when none is set.
 */
#include "text/uTranslate.h"

#include <utility>

namespace {
TTranslator Translator;
}

TTranslator SetTranslator(TTranslator NewTranslator) { return std::exchange(Translator, std::move(NewTranslator)); }

std::string Translate(std::string_view Text) { return Translator ? Translator(Text) : std::string(Text); }
