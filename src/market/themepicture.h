#pragma once
// Pictures of the current theme for the market's pages: an installed theme that does not
// bring a page's picture shows the built-in one, so no page is left without its art.

#include <QString>

// The theme root followed by relative ("image/gift_background.jpg"), or the built-in
// theme's picture when the current theme has no such file.
QString themePicture(const QString &relative);
