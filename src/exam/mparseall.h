#pragma once
// The tokenizer as the question HTML view runs it: attributes of every start tag are split and
// every node is kept (the same rule as the article reader's).

#include "layoutmanager_cv.h"

class MParseAll : public ParseAll
{
};
