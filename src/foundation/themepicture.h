#pragma once
// Files of the current theme (pictures, the theme description): an installed theme that does
// not bring a screen's file gives the built-in theme's one, so no screen is left without its art.

#include <QString>

// The theme root followed by relative ("image/gift_background.jpg"), or the built-in theme's
// file when the current theme is an installed one without it.
QString themePicture(const QString &relative);

// The same under a given theme root (":/" or an installed theme's folder). A relative path
// ending in "/" names a folder, which falls back whole when the installed theme lacks it. The
// built-in theme keeps an installed theme's "other/public/" pictures under "public/".
QString themePictureIn(const QString &root, const QString &relative);

// The language code of the pictures that carry words, as the screen's translation gives it:
// "zh" while the Chinese translation is installed, "uk" (English) otherwise.
QString screenPictureLanguage();

// The form of a picture with words for the language on screen. chinesePicture names the Chinese
// form ("...image/top_zh.png", "...image/login_zh_press.png", or "...image/themestore.png" for a
// picture named without a code); the English form has "_uk" in place of the last "_zh" of the
// file name, or "_uk" before the extension. The Chinese form is the fallback.
QString languagePicture(const QString &chinesePicture);
QString languagePicture(const QString &chinesePicture, const QString &language);
