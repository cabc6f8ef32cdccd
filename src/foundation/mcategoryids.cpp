/*
 * Turns one of the client's category numbers into a map entry per locale. The table with real
 * edition numbers is searched first, then the short list of categories that get composed names,
 * and the first match ends the search. Entries are inserted into the caller's map without clearing
 * it.
 */
#include "mcategoryids.h"

namespace {

// The position of a locale here is its column in kRows, so a locale added or moved needs the same
// change in each row.
const char *const kLocales[] = {"zh_CN", "en_GB", "fr_FR", "it_IT", "de_DE", "nl_NL",
                                "ru_RU", "es_ES", "pt_PT", "pt_BR", "cs_CZ"};
constexpr int kLocaleCount = int(sizeof kLocales / sizeof kLocales[0]);

struct Row {
    int id;
    // A row with too few numbers still compiles: the missing ones at the end become nullptr and
    // are skipped.
    const char *numbers[kLocaleCount];   // nullptr: no entry for that locale
};

// Numbers of each edition, in the order of kLocales.
const Row kRows[] = {
    {1, {"5085", "5581", "5239", "5457", "5299", "5507", "5735", "5477", "8049", "8049", "5581"}},
    {51, {"4735", "5259", "6609", "5279", "5273", "5277", "5275", "5265", "8063", "8063", "5259"}},
    {53, {"5089", "5575", "5235", "5455", "5539", "5603", "5615", "5267", "8059", "8059", "5575"}},
    {57, {"5571", "5561", "5317", "5463", "5531", "5297", "5557", "5295", "8053", "8053", "5561"}},
    {59, {"5081", "5577", "5237", "5453", "5537", "5505", "5555", "5475", "8055", "8055", "5577"}},
    {197, {"5573", "5579", "5589", "5595", "5607", "5605", "5613", "5597", "8053", "8053", "5579"}},
    {359, {"5087", "5583", "5241", "5459", "5533", "5509", "5619", "5479", "8051", "8051", "5583"}},
    {423, {"5081", "5577", "5237", "5453", "5537", "5505", "5555", "5475", nullptr, nullptr, "5577"}},
    {424, {"5083", "5585", "5243", "5461", "5535", "5511", "5617", "5481", "8061", "8061", "5585"}},
    {425, {"7295", "9907", "9909", "9911", "9917", "9915", "9919", "9913", "9923", "9923", "9907"}},
    {527, {"9925", "9907", "9909", "9911", "9917", "9915", "9919", "9913", "9923", "9923", "9907"}},
    {571, {"10973", "10975", "10977", "10979", "10985", "10983", "10987", "10981", "10989", "10989", "10973"}},
    {616, {"9925", "9907", "9909", "9911", "9917", "9915", "9919", "9913", "9923", "9923", "9907"}},
};

// Categories without edition numbers: each locale maps to "<locale>_<id>".
const int kPlaceholderRows[] = {112, 651, 652, 653};

} // namespace

void getLocalizedCategoryIds(int categoryId, QMap<QString, QString> &ids)
{
    for (const Row &row : kRows) {
        if (row.id != categoryId)
            continue;
        // Category 423 has no Portuguese or Brazilian number, so those two keys are not inserted
        // and a lookup of them gives an empty text.
        for (int i = 0; i < kLocaleCount; ++i)
            if (row.numbers[i])
                ids.insert(QLatin1String(kLocales[i]), QLatin1String(row.numbers[i]));
        return;
    }
    for (int id : kPlaceholderRows) {
        if (id != categoryId)
            continue;
        for (int i = 0; i < kLocaleCount; ++i) {
            const QString locale = QLatin1String(kLocales[i]);
            // Row 652 names the Brazilian and Czech editions after row 651.
            const bool borrowed = id == 652 && (locale == QLatin1String("pt_BR") || locale == QLatin1String("cs_CZ"));
            // Number 651 gives "pt_BR_651"; 652 gives "zh_CN_652" but again "pt_BR_651".
            ids.insert(locale, QStringLiteral("%1_%2").arg(locale).arg(borrowed ? 651 : id));
        }
        return;
    }
}
