#pragma once
// The reader's text size and font family, shared by the article views and the toast.

class QFont;

// Base text pixel size of the article views; 0 until the first article viewer sets it.
extern int g_articleFontSize;

// Sets the family "Droid Sans Fallback" for the platform languages "zh_CN" and "zh_TW";
// other languages leave the font unchanged.
void setDefaultFont(QFont &font);
int getFontSize();
