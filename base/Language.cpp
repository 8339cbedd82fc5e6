// The language table and its look-ups by id, code, locale, name and
// Windows identifier, and the user's language from the environment.
#include "base/Language.h"

#include <SDL_locale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Turns language ids, codes, names, Windows identifiers and locale strings into one another by
// linear scans over one constant table. The rows below are copied once into a shared vector at
// first use, and the look-ups then read it through LanguageTable(). Codes and Windows pairs repeat
// between rows, so the order of the rows decides which id comes back: "zh_TW" belongs to 45, 47
// and 51 and gives 45. The system look-up feeds its candidates to the locale parser, which tries
// ever looser codes until a row fits.
const TLanguageEntry kRows[] = {
    {2, "ab", "Abkhazian", 0, 0},
    {3, "aa", "Afar", 0, 0},
    {4, "af_ZA", "Afrikaans", 54, 1},
    {5, "sq_AL", "Albanian", 28, 1},
    {6, "am", "Amharic", 0, 0},
    {7, "ar", "Arabic", 1, 1},
    {8, "ar_DZ", "Arabic (Algeria)", 1, 5},
    {9, "ar_BH", "Arabic (Bahrain)", 1, 15},
    {10, "ar_EG", "Arabic (Egypt)", 1, 3},
    {11, "ar_IQ", "Arabic (Iraq)", 1, 2},
    {12, "ar_JO", "Arabic (Jordan)", 1, 11},
    {13, "ar_KW", "Arabic (Kuwait)", 1, 13},
    {14, "ar_LB", "Arabic (Lebanon)", 1, 12},
    {15, "ar_LY", "Arabic (Libya)", 1, 4},
    {16, "ar_MA", "Arabic (Morocco)", 1, 6},
    {17, "ar_OM", "Arabic (Oman)", 1, 8},
    {18, "ar_QA", "Arabic (Qatar)", 1, 16},
    {19, "ar_SA", "Arabic (Saudi Arabia)", 1, 1},
    {20, "ar_SD", "Arabic (Sudan)", 0, 0},
    {21, "ar_SY", "Arabic (Syria)", 1, 10},
    {22, "ar_TN", "Arabic (Tunisia)", 1, 7},
    {23, "ar_AE", "Arabic (Uae)", 1, 14},
    {24, "ar_YE", "Arabic (Yemen)", 1, 9},
    {25, "hy", "Armenian", 43, 1},
    {26, "as", "Assamese", 77, 1},
    {27, "ast", "Asturian", 0, 0},
    {28, "ay", "Aymara", 0, 0},
    {29, "az", "Azeri", 44, 1},
    {30, "az", "Azeri (Cyrillic)", 44, 2},
    {31, "az", "Azeri (Latin)", 44, 1},
    {32, "ba", "Bashkir", 0, 0},
    {33, "eu_ES", "Basque", 45, 1},
    {34, "be_BY", "Belarusian", 35, 1},
    {35, "bn", "Bengali", 69, 1},
    {36, "dz", "Bhutani", 0, 0},
    {37, "bh", "Bihari", 0, 0},
    {38, "bi", "Bislama", 0, 0},
    {39, "bs", "Bosnian", 26, 5},
    {40, "br", "Breton", 0, 0},
    {41, "bg_BG", "Bulgarian", 2, 1},
    {42, "my", "Burmese", 0, 0},
    {43, "km", "Cambodian", 0, 0},
    {44, "ca_ES", "Catalan", 3, 1},
    {45, "zh_TW", "Chinese", 4, 1},
    {46, "zh_CN", "Chinese (Simplified)", 4, 2},
    {47, "zh_TW", "Chinese (Traditional)", 4, 1},
    {48, "zh_HK", "Chinese (Hongkong)", 4, 3},
    {49, "zh_MO", "Chinese (Macau)", 4, 5},
    {50, "zh_SG", "Chinese (Singapore)", 4, 4},
    {51, "zh_TW", "Chinese (Taiwan)", 4, 1},
    {52, "co", "Corsican", 0, 0},
    {53, "hr_HR", "Croatian", 26, 1},
    {54, "cs_CZ", "Czech", 5, 1},
    {55, "da_DK", "Danish", 6, 1},
    {56, "nl_NL", "Dutch", 19, 1},
    {57, "nl_BE", "Dutch (Belgian)", 19, 2},
    {58, "en_GB", "English", 9, 2},
    {59, "en_GB", "English (U.K.)", 9, 2},
    {60, "en_US", "English (U.S.)", 9, 1},
    {61, "en_AU", "English (Australia)", 9, 3},
    {62, "en_BZ", "English (Belize)", 9, 10},
    {63, "en_BW", "English (Botswana)", 0, 0},
    {64, "en_CA", "English (Canada)", 9, 4},
    {65, "en_CB", "English (Caribbean)", 9, 9},
    {66, "en_DK", "English (Denmark)", 0, 0},
    {67, "en_IE", "English (Eire)", 9, 6},
    {68, "en_JM", "English (Jamaica)", 9, 8},
    {69, "en_NZ", "English (New Zealand)", 9, 5},
    {70, "en_PH", "English (Philippines)", 9, 13},
    {71, "en_ZA", "English (South Africa)", 9, 7},
    {72, "en_TT", "English (Trinidad)", 9, 11},
    {73, "en_ZW", "English (Zimbabwe)", 9, 12},
    {74, "eo", "Esperanto", 0, 0},
    {75, "et_EE", "Estonian", 37, 1},
    {76, "fo_FO", "Faeroese", 56, 1},
    {77, "fa_IR", "Farsi", 41, 1},
    {78, "fj", "Fiji", 0, 0},
    {79, "fi_FI", "Finnish", 11, 1},
    {80, "fr_FR", "French", 12, 1},
    {81, "fr_BE", "French (Belgian)", 12, 2},
    {82, "fr_CA", "French (Canadian)", 12, 3},
    {83, "fr_LU", "French (Luxembourg)", 12, 5},
    {84, "fr_MC", "French (Monaco)", 12, 6},
    {85, "fr_CH", "French (Swiss)", 12, 4},
    {86, "fy", "Frisian", 0, 0},
    {87, "gl_ES", "Galician", 0, 0},
    {88, "ka_GE", "Georgian", 55, 1},
    {89, "de_DE", "German", 7, 1},
    {90, "de_AT", "German (Austrian)", 7, 3},
    {91, "de_BE", "German (Belgium)", 0, 0},
    {92, "de_LI", "German (Liechtenstein)", 7, 5},
    {93, "de_LU", "German (Luxembourg)", 7, 4},
    {94, "de_CH", "German (Swiss)", 7, 2},
    {95, "el_GR", "Greek", 8, 1},
    {96, "kl_GL", "Greenlandic", 0, 0},
    {97, "gn", "Guarani", 0, 0},
    {98, "gu", "Gujarati", 71, 1},
    {99, "ha", "Hausa", 0, 0},
    {100, "he_IL", "Hebrew", 13, 1},
    {101, "hi_IN", "Hindi", 57, 1},
    {102, "hu_HU", "Hungarian", 14, 1},
    {103, "is_IS", "Icelandic", 15, 1},
    {104, "id_ID", "Indonesian", 33, 1},
    {105, "ia", "Interlingua", 0, 0},
    {106, "ie", "Interlingue", 0, 0},
    {107, "iu", "Inuktitut", 0, 0},
    {108, "ik", "Inupiak", 0, 0},
    {109, "ga_IE", "Irish", 0, 0},
    {110, "it_IT", "Italian", 16, 1},
    {111, "it_CH", "Italian (Swiss)", 16, 2},
    {112, "ja_JP", "Japanese", 17, 1},
    {113, "jv", "Javanese", 0, 0},
    {114, "kn", "Kannada", 75, 1},
    {115, "ks", "Kashmiri", 96, 1},
    {116, "ks_IN", "Kashmiri (India)", 96, 2},
    {117, "kk", "Kazakh", 63, 1},
    {118, "kw_GB", "Kernewek", 0, 0},
    {119, "rw", "Kinyarwanda", 0, 0},
    {120, "ky", "Kirghiz", 0, 0},
    {121, "rn", "Kirundi", 0, 0},
    {122, "", "Konkani", 87, 1},
    {123, "ko_KR", "Korean", 18, 1},
    {124, "ku_TR", "Kurdish", 0, 0},
    {125, "lo", "Laothian", 0, 0},
    {126, "la", "Latin", 0, 0},
    {127, "lv_LV", "Latvian", 38, 1},
    {128, "ln", "Lingala", 0, 0},
    {129, "lt_LT", "Lithuanian", 39, 1},
    {130, "mk_MK", "Macedonian", 47, 1},
    {131, "mg", "Malagasy", 0, 0},
    {132, "ms_MY", "Malay", 62, 1},
    {133, "ml", "Malayalam", 76, 1},
    {134, "ms_BN", "Malay (Brunei Darussalam)", 62, 2},
    {135, "ms_MY", "Malay (Malaysia)", 62, 1},
    {136, "mt_MT", "Maltese", 0, 0},
    {137, "", "Manipuri", 88, 1},
    {138, "mi", "Maori", 0, 0},
    {139, "mr_IN", "Marathi", 78, 1},
    {140, "mo", "Moldavian", 0, 0},
    {141, "mn", "Mongolian", 0, 0},
    {142, "na", "Nauru", 0, 0},
    {143, "ne_NP", "Nepali", 97, 1},
    {144, "ne_IN", "Nepali (India)", 97, 2},
    {145, "nb_NO", "Norwegian (Bokmal)", 20, 1},
    {146, "nn_NO", "Norwegian (Nynorsk)", 20, 2},
    {147, "oc", "Occitan", 0, 0},
    {148, "or", "Oriya", 72, 1},
    {149, "om", "(Afan) Oromo", 0, 0},
    {150, "ps", "Pashto, Pushto", 0, 0},
    {151, "pl_PL", "Polish", 21, 1},
    {152, "pt_PT", "Portuguese", 22, 2},
    {153, "pt_BR", "Portuguese (Brazilian)", 22, 1},
    {154, "pa", "Punjabi", 70, 1},
    {155, "qu", "Quechua", 0, 0},
    {156, "rm", "Rhaeto-Romance", 0, 0},
    {157, "ro_RO", "Romanian", 24, 1},
    {158, "ru_RU", "Russian", 25, 1},
    {159, "ru_UA", "Russian (Ukraine)", 0, 0},
    {160, "se_NO", "Northern Sami", 59, 1},
    {161, "sm", "Samoan", 0, 0},
    {162, "sg", "Sangho", 0, 0},
    {163, "sa", "Sanskrit", 79, 1},
    {164, "gd", "Scots Gaelic", 0, 0},
    {165, "sr_RS", "Serbian", 26, 1},
    {166, "sr_RS", "Serbian (Cyrillic)", 26, 3},
    {167, "sr_RS@latin", "Serbian (Latin)", 26, 2},
    {166, "sr_YU", "Serbian (Cyrillic)", 26, 3},
    {167, "sr_YU@latin", "Serbian (Latin)", 26, 2},
    {168, "sh", "Serbo-Croatian", 0, 0},
    {169, "st", "Sesotho", 0, 0},
    {170, "tn", "Setswana", 0, 0},
    {171, "sn", "Shona", 0, 0},
    {172, "sd", "Sindhi", 89, 1},
    {173, "si", "Sinhalese", 0, 0},
    {174, "ss", "Siswati", 0, 0},
    {175, "sk_SK", "Slovak", 27, 1},
    {176, "sl_SI", "Slovenian", 36, 1},
    {177, "so", "Somali", 0, 0},
    {178, "es_ES", "Spanish", 10, 1},
    {179, "es_AR", "Spanish (Argentina)", 10, 11},
    {180, "es_BO", "Spanish (Bolivia)", 10, 16},
    {181, "es_CL", "Spanish (Chile)", 10, 13},
    {182, "es_CO", "Spanish (Colombia)", 10, 9},
    {183, "es_CR", "Spanish (Costa Rica)", 10, 5},
    {184, "es_DO", "Spanish (Dominican republic)", 10, 7},
    {185, "es_EC", "Spanish (Ecuador)", 10, 12},
    {186, "es_SV", "Spanish (El Salvador)", 10, 17},
    {187, "es_GT", "Spanish (Guatemala)", 10, 4},
    {188, "es_HN", "Spanish (Honduras)", 10, 18},
    {189, "es_MX", "Spanish (Mexican)", 10, 2},
    {190, "es_ES", "Spanish (Modern)", 10, 3},
    {191, "es_NI", "Spanish (Nicaragua)", 10, 19},
    {192, "es_PA", "Spanish (Panama)", 10, 6},
    {193, "es_PY", "Spanish (Paraguay)", 10, 15},
    {194, "es_PE", "Spanish (Peru)", 10, 10},
    {195, "es_PR", "Spanish (Puerto Rico)", 10, 20},
    {196, "es_UY", "Spanish (Uruguay)", 10, 14},
    {197, "es_US", "Spanish (U.S.)", 0, 0},
    {198, "es_VE", "Spanish (Venezuela)", 10, 8},
    {199, "su", "Sundanese", 0, 0},
    {200, "sw_KE", "Swahili", 65, 1},
    {201, "sv_SE", "Swedish", 29, 1},
    {202, "sv_FI", "Swedish (Finland)", 29, 2},
    {203, "tl_PH", "Tagalog", 0, 0},
    {204, "tg", "Tajik", 0, 0},
    {205, "ta", "Tamil", 73, 1},
    {206, "tt", "Tatar", 68, 1},
    {207, "te", "Telugu", 74, 1},
    {208, "th_TH", "Thai", 30, 1},
    {209, "bo", "Tibetan", 0, 0},
    {210, "ti", "Tigrinya", 0, 0},
    {211, "to", "Tonga", 0, 0},
    {212, "ts", "Tsonga", 0, 0},
    {213, "tr_TR", "Turkish", 31, 1},
    {214, "tk", "Turkmen", 0, 0},
    {215, "tw", "Twi", 0, 0},
    {216, "ug", "Uighur", 0, 0},
    {217, "uk_UA", "Ukrainian", 34, 1},
    {218, "ur", "Urdu", 32, 1},
    {219, "ur_IN", "Urdu (India)", 32, 2},
    {220, "ur_PK", "Urdu (Pakistan)", 32, 1},
    {221, "uz", "Uzbek", 67, 1},
    {222, "uz", "Uzbek (Cyrillic)", 67, 2},
    {223, "uz", "Uzbek (Latin)", 67, 1},
    {224, "ca_ES@valencia", "Valencian (Southern Catalan)", 0, 0},
    {225, "vi_VN", "Vietnamese", 42, 1},
    {226, "vo", "Volapuk", 0, 0},
    {227, "cy", "Welsh", 0, 0},
    {228, "wo", "Wolof", 0, 0},
    {229, "xh", "Xhosa", 0, 0},
    {230, "yi", "Yiddish", 0, 0},
    {231, "yo", "Yoruba", 0, 0},
    {232, "za", "Zhuang", 0, 0},
    {233, "zu", "Zulu", 0, 0},
};

// The vector is a function-local static, so it exists whenever the first caller asks for it, even
// during static initialisation of another source file. It is handed out empty here;
// LanguageTable() is the way to get it filled.
std::vector<TLanguageEntry>& Table() {
  static std::vector<TLanguageEntry> table;
  return table;
}

// Scans the rows in table order and stops at the first one that match accepts. match is a plain
// function pointer, so the lambdas passed in cannot capture anything; what they compare with
// travels through key and must be cast back to exactly the type the caller passed. The result
// points into the shared vector and stays valid only as long as that vector is not changed.
const TLanguageEntry* FindFirst(bool (*match)(const TLanguageEntry&, const void*), const void* key) {
  for (const TLanguageEntry& row : LanguageTable()) {
    if (match(row, key)) return &row;
  }
  return nullptr;
}

// Both parts have to match. The pair 26/1 stands in the Croatian row (53) and in the Serbian one
// (165), and the earlier row wins, so the result is 53.
int IdOfWindowsParts(int primary, int sublanguage) {
  // A local struct bundles the two numbers, since FindFirst passes on a single pointer. It lives
  // on the stack, which is enough because the scan ends before this function returns.
  struct TKey {
    int primary, sublanguage;
  } key{primary, sublanguage};
  const TLanguageEntry* row = FindFirst(
      [](const TLanguageEntry& r, const void* k) {
        const TKey* key = static_cast<const TKey*>(k);
        return r.primary == key->primary && r.sublanguage == key->sublanguage;
      },
      &key);
  return row ? row->id : 0;
}

// Compares the whole code exactly, case and modifier included, so callers have to bring the text
// into the table's spelling first. Of several rows with one code the earliest is returned: "en_GB"
// gives row 58, not 59.
const TLanguageEntry* RowOfCode(const std::string& code) {
  if (code.empty()) return nullptr;  // the two rows without a code are not found by it
  return FindFirst([](const TLanguageEntry& r, const void* k) { return *static_cast<const std::string*>(k) == r.code; },
                   &code);
}

// A locale answers with the first row of its own code, not through the
// Windows identifier: Windows shares 26/1 between Croatian and Serbian.
int IdOfRow(const TLanguageEntry* row) {
  // No row has the id 0, so it can stand for "not found", and LanguageIdOfLocale can test the id
  // directly in its if conditions.
  return row ? row->id : 0;
}

bool IsAlpha(const std::string& s) {
  // An empty text counts as not alphabetic, which makes a locale such as "_DE", with nothing
  // before the separator, fail in LanguageIdOfLocale.
  if (s.empty()) return false;
  for (char c : s) {
    // The cast matters: isalpha is undefined for negative values other than EOF, and bytes of
    // non-ASCII text are negative where char is signed.
    if (!std::isalpha((unsigned char)c)) return false;
  }
  return true;
}

}  // namespace

// Works on Table() and must not go through LanguageTable(), whose static initialiser calls this
// function and would be entered again while still running.
void LanguageTableBuild() {
  std::vector<TLanguageEntry>& table = Table();
  // A repeated call leaves the rows alone, so pointers that FindFirst gave out earlier keep
  // pointing at them.
  if (!table.empty()) return;
  // Only the row structs are copied; their code and name pointers still refer to string literals,
  // which live as long as the program.
  table.assign(std::begin(kRows), std::end(kRows));
}

const std::vector<TLanguageEntry>& LanguageTable() {
  // Built once; the static guard makes a first use from two threads safe.
  static const bool built = (LanguageTableBuild(), true);
  (void)built;
  return Table();
}

// The lower 10 bits are the primary part and the next 6 the sublanguage. 0x0807 splits into 7 and
// 2, the row "de_CH" with id 94. Bits above the sixteenth are masked off.
int LanguageIdOfWindowsCode(int identifier) {
  return IdOfWindowsParts(identifier & 0x3FF, (identifier >> 10) & 0x3F);
}

// Takes the code literally, without the fallbacks of LanguageIdOfLocale: "de" gives 0 here,
// because the table only has German codes with a country, while the locale look-up gives 89.
int LanguageIdOfCode(const WString& code) {
  const TLanguageEntry* row = RowOfCode(WStringToUtf8(code));
  return row ? row->id : 0;
}

// Matches the English name exactly, case and brackets included: "German (Swiss)" gives 94, "german
// (swiss)" gives 0.
int LanguageIdOfName(const WString& name) {
  std::string utf8 = WStringToUtf8(name);
  const TLanguageEntry* row =
      FindFirst([](const TLanguageEntry& r, const void* k) { return *static_cast<const std::string*>(k) == r.name; },
                &utf8);
  return row ? row->id : 0;
}

// Going to the code and back need not return the same id: 47 gives "zh_TW", which LanguageIdOfCode
// turns into 45. For 166 the first of its two rows answers, so the result is "sr_RS" and not
// "sr_YU". An empty result can also mean a known language without a code, such as 122.
WString LanguageCodeOf(int id) {
  for (const TLanguageEntry& row : LanguageTable()) {
    if (row.id == id) return MakeWideString(row.code);
  }
  return WString();
}

// Also tells apart ids that share a code: 45 and 47 both have "zh_TW" but give "Chinese" and
// "Chinese (Traditional)".
WString LanguageNameOf(int id) {
  for (const TLanguageEntry& row : LanguageTable()) {
    if (row.id == id) return MakeWideString(row.name);
  }
  return WString();
}

int LanguageIdOfLocale(const std::string& locale) {
  // language[_COUNTRY][.codeset][@modifier], or language-COUNTRY.
  std::string text = locale;
  std::string modifier;
  // The modifier comes off first because it stands after the codeset. In "sr_RS.UTF-8@latin",
  // cutting at the dot first would lose "latin", and the result would be 165 instead of 167.
  size_t at = text.find('@');
  if (at != std::string::npos) {
    modifier = text.substr(at + 1);
    text.resize(at);
  }
  size_t dot = text.find('.');
  // The codeset has to go before the separator is looked for, since its name may contain one: in
  // "eo.UTF-8" the hyphen would otherwise split the text into "eo.UTF" and "8".
  if (dot != std::string::npos) text.resize(dot);
  size_t sep = text.find_first_of("_-");
  std::string language = text.substr(0, sep);
  // Without a separator sep is npos, and sep + 1 would wrap to 0 and make the whole language the
  // country as well; hence the explicit empty string.
  std::string country = sep == std::string::npos ? std::string() : text.substr(sep + 1);
  // Three letters are allowed for codes such as "ast". "POSIX" is rejected by its length, whereas
  // "C" passes and is caught a few lines further down.
  if (!IsAlpha(language) || language.size() > 3) return 0;  // "C", "POSIX" fall out below
  // The table is compared by exact case, so the parts are brought to its spelling: "PT-br" becomes
  // "pt" and "BR", later joined as "pt_BR".
  for (char& c : language) c = (char)std::tolower((unsigned char)c);
  for (char& c : country) c = (char)std::toupper((unsigned char)c);
  for (char& c : modifier) c = (char)std::tolower((unsigned char)c);
  // Catches "C.UTF-8" too, as the codeset has been cut off by now.
  if (language == "c" && country.empty()) return 0;

  std::string code = language;
  if (!country.empty()) code += "_" + country;
  // The most specific code is tried first: "ca_ES@valencia" gives 224. A modifier the table does
  // not know is simply dropped, so "de_DE@euro" goes on as "de_DE" and gives 89.
  if (!modifier.empty()) {
    if (int id = IdOfRow(RowOfCode(code + "@" + modifier))) return id;
  }
  if (int id = IdOfRow(RowOfCode(code))) return id;
  // The language alone, or a country the table does not list for it.
  if (int id = IdOfRow(RowOfCode(language))) return id;
  // The underscore keeps a short text from matching the start of a longer language code: "d" alone
  // would otherwise find "da_DK".
  const std::string prefix = language + "_";
  // Reached when neither the full code nor the bare language has a row. "en_IN" ends here and
  // takes the first "en_" row, "en_GB" with id 58.
  const TLanguageEntry* row = FindFirst(
      [](const TLanguageEntry& r, const void* k) {
        // Comparing just the length of the prefix makes this a "starts with" test. A shorter code
        // ends in its terminator and differs there, so the rows with an empty code never match.
        return std::strncmp(r.code, static_cast<const std::string*>(k)->c_str(),
                            static_cast<const std::string*>(k)->size()) == 0;
      },
      &prefix);
  return IdOfRow(row);
}

int LanguageIdOfSystem() {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    int id = 0;
    // SDL lists the locales in order of preference and ends the array with an entry whose language
    // is null. The loop stops at the first one the table can answer, so an unknown first choice
    // followed by "fr_FR" gives 80.
    for (const SDL_Locale* l = locales; l->language && id == 0; ++l) {
      std::string text = l->language;
      // The country may be null, in which case the language alone is looked up.
      if (l->country) text += std::string("_") + l->country;
      id = LanguageIdOfLocale(text);
    }
    // The list is a single allocation that the caller has to free. Nothing refers to it any more,
    // since id is a plain number and text was a copy.
    SDL_free(locales);
    if (id != 0) return id;
  }
  // Reached when SDL has no list or none of its locales is in the table. The order is the POSIX
  // precedence for message language, LC_ALL overriding the others.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset. The first one with a value decides alone, even if it
    // gives 0: with LC_ALL=C and LANG=de_DE.UTF-8 the result is 0, not 89.
    if (value && *value) return LanguageIdOfLocale(value);
  }
  return 0;
}
