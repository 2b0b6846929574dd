#pragma once
// The program's texts in the user's language. The texts are kept in English
// where they are used; each is looked up, when it is shown, in the program's
// gettext catalogue for the language the C library picks from LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG. Without a catalogue for it (C, POSIX,
// English) every text is the English one, byte for byte.
#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text kept in a table for the catalogue; it is looked up where the
// table is read.
#define N_(text) text

// `english` in the user's language, or `english` itself where the catalogue
// has no translation for it.
const char* Tr(const char* english);
// The same for a text whose translation depends on where it is shown.
const char* Tr(const char* context, const char* english);
// `pattern` (already translated) with %1 to %9 replaced by `arguments`, in
// whatever order the translation puts them; "%%" is a percent sign. Whole
// sentences are translated this way, never put together from pieces.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> arguments);

// The language of the catalogue in use, as its header names it ("de",
// "pt_BR"); empty where the texts are the English ones.
std::string CatalogueLanguage();
// Whether that language is written from right to left, as its catalogue says.
bool CatalogueRightToLeft();
// Where the catalogues are: the build's locale/ beside the program, or the
// installed share/locale beside its bin/.
std::string CatalogueFolder();
// Reads the environment and the catalogues anew, from `folder` where one is
// given: for a process that changes its language, as tests do.
void ReopenCatalogue(const std::string& folder = {});
