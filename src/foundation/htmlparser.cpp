#include "htmlparser.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace xcc {

namespace {

// Text nodes made only of a line break share these instead of owning a copy.
char g_lineFeed[] = "\n";
char g_carriageReturn[] = "\r";
char g_carriageReturnLineFeed[] = "\r\n";

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

inline char toUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

inline bool isQuote(char c)
{
    return c == '\'' || c == '"';
}

bool equalsNoCase(const char *a, const char *b)
{
    while (*a && toUpper(*a) == toUpper(*b)) {
        ++a;
        ++b;
    }
    return toUpper(*a) == toUpper(*b);
}

// True when text begins with prefix (ASCII, without regard to case). Stops at text's end.
bool startsWithNoCase(const char *text, const char *prefix)
{
    for (; *prefix; ++text, ++prefix) {
        if (toUpper(*text) != toUpper(*prefix))
            return false;
    }
    return true;
}

const char *findNoCase(const char *text, const char *needle)
{
    const char first = toUpper(*needle);
    for (; *text; ++text) {
        if (toUpper(*text) == first && startsWithNoCase(text, needle))
            return text;
    }
    return nullptr;
}

char *duplicate(const char *begin, std::size_t n)
{
    char *copy = static_cast<char *>(std::malloc(n + 1));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, begin, n);
    copy[n] = '\0';
    return copy;
}

struct TagEntry {
    const char *name;
    int id;
};

const TagEntry kRawTextTags[] = {
    {"SCRIPT", TAG_SCRIPT}, {"STYLE", TAG_STYLE}, {"TEXTAREA", TAG_TEXTAREA}};
const char *const kRawTextEnds[] = {"</script>", "</style>", "</textarea>"};

const TagEntry kKnownTags[] = {
    {"A", TAG_A},         {"IMG", TAG_IMG},     {"META", TAG_META},     {"BODY", TAG_BODY},
    {"TITLE", TAG_TITLE}, {"FRAME", TAG_FRAME}, {"IFRAME", TAG_IFRAME}};

// One entry of the attribute splitter's token list.
struct AttributeToken {
    enum Kind { Text, Equals, End } kind;
    char *text;
};

// Which bytes end a run of plain bytes: outside a tag, inside a tag and inside a quote. The
// zero byte ends every run.
enum ByteClass : unsigned char { EndsText = 1, EndsTag = 2, EndsQuote = 4 };

struct ByteClasses {
    unsigned char of[256] = {};
    ByteClasses()
    {
        of[0] = EndsText | EndsTag | EndsQuote;
        of[static_cast<unsigned char>('<')] = EndsText | EndsTag;
        of[static_cast<unsigned char>('>')] = EndsText | EndsTag;
        of[static_cast<unsigned char>('\'')] = EndsTag | EndsQuote;
        of[static_cast<unsigned char>('"')] = EndsTag | EndsQuote;
    }
};
const ByteClasses kByteClasses;

inline const char *skipPlain(const char *p, unsigned char stop)
{
    while (!(kByteClasses.of[static_cast<unsigned char>(*p)] & stop))
        ++p;
    return p;
}

} // namespace

// ---- Arena -----------------------------------------------------------------------------

// The texts and records of one parse: large blocks handed out front to back, never moved,
// kept for the next parse.
class HtmlTextArena
{
public:
    static constexpr std::size_t kBlockBytes = 256 * 1024;

    void *allocate(std::size_t n, std::size_t align = 1)
    {
        for (;;) {
            if (m_current < m_blocks.size()) {
                Block &block = m_blocks[m_current];
                const std::size_t at = (m_used + align - 1) & ~(align - 1);
                if (at <= block.size && block.size - at >= n) {
                    m_used = at + n;
                    return block.data.get() + at;
                }
                ++m_current;
                m_used = 0;
                continue;
            }
            const std::size_t size = n + align > kBlockBytes ? n + align : kBlockBytes;
            m_blocks.push_back(Block{std::unique_ptr<char[]>(new char[size]), size});
        }
    }

    char *copy(const char *begin, std::size_t n)
    {
        char *to = static_cast<char *>(allocate(n + 1));
        std::memcpy(to, begin, n);
        to[n] = '\0';
        return to;
    }

    // Everything handed out is given up; the blocks stay for the next parse.
    void reset()
    {
        m_current = 0;
        m_used = 0;
    }

private:
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t size;
    };
    std::vector<Block> m_blocks;
    std::size_t m_current = 0;
    std::size_t m_used = 0;
};

namespace {
// The arena of the parse running on this thread, for attributes split from its callbacks.
thread_local HtmlTextArena *t_parseArena = nullptr;
thread_local const std::vector<HtmlNode> *t_parseNodes = nullptr;
} // namespace

// ---- MemBuffer -------------------------------------------------------------------------

MemBuffer::MemBuffer(char *data, std::size_t size)
    : m_data(data)
    , m_size(size)
    , m_capacity(size)
    , m_view(true)
{
}

MemBuffer::MemBuffer(int initialSize)
{
    const std::size_t size = initialSize == -1 ? 256 : (initialSize > 0 ? std::size_t(initialSize) : 0);
    if (size > 0) {
        m_data = static_cast<char *>(std::calloc(size, 1));
        if (!m_data)
            throw std::bad_alloc();
        m_capacity = size;
    }
}

MemBuffer::~MemBuffer()
{
    if (!m_view)
        std::free(m_data);
}

void *MemBuffer::ensureSpace(std::size_t n)
{
    if (m_capacity - m_size < n) {
        std::size_t capacity = m_capacity == 0 ? n : m_capacity;
        while (capacity - m_size < n) {
            if (capacity > (std::size_t(-1) >> 1))
                throw std::bad_alloc();
            capacity *= 2;
        }
        char *grown = static_cast<char *>(std::realloc(m_data, capacity));
        if (!grown)
            throw std::bad_alloc();
        std::memset(grown + m_capacity, 0, capacity - m_capacity);
        m_data = grown;
        m_capacity = capacity;
    }
    return m_data + m_size;
}

void MemBuffer::resize(std::size_t size)
{
    if (size > m_size) {
        ensureSpace(size - m_size);
    } else if (size < m_size) {
        std::memset(m_data + size, 0, m_size - size);
    }
    m_size = size;
}

void *MemBuffer::appendData(const void *data, std::size_t n)
{
    char *at = static_cast<char *>(ensureSpace(n));
    if (n > 0)
        std::memcpy(at, data, n);
    m_size += n;
    return at;
}

void MemBuffer::clear()
{
    resize(0);
}

bool MemBuffer::appendText(const char *text, bool keep, bool appendZero, std::size_t *outLength)
{
    if (!keep)
        clear();
    if (!text)
        return false;
    const std::size_t length = std::strlen(text);
    appendData(text, length);
    if (appendZero)
        appendData("", 1);
    if (outLength)
        *outLength = length;
    return true;
}

// ---- HtmlParser ------------------------------------------------------------------------

HtmlParser::HtmlParser()
    : m_arena(new HtmlTextArena)
{
}

HtmlParser::~HtmlParser()
{
    cleanHtmlNodes();
}

int HtmlParser::onIdentifyHtmlTag(const char *tagName, int nodeType)
{
    if (nodeType != NODE_START_TAG)
        return TAG_UNKNOWN;
    for (const TagEntry &entry : kKnownTags) {
        if (equalsNoCase(tagName, entry.name))
            return entry.id;
    }
    return TAG_UNKNOWN;
}

void HtmlParser::onParseAttributes(HtmlNode *node)
{
    if (node->tagId != TAG_UNKNOWN)
        parseAttributes(node);
}

bool HtmlParser::onNodeReady(HtmlNode *)
{
    return true;
}

int HtmlParser::getHtmlNodeCount() const
{
    const int records = int(m_nodes.size());
    return records > 0 ? records - 1 : 0;
}

HtmlNode *HtmlParser::getHtmlNode(int index) const
{
    if (index < 0 || std::size_t(index) >= m_nodes.size())
        return nullptr;
    return const_cast<HtmlNode *>(m_nodes.data() + index);
}

const HtmlAttribute *HtmlParser::getAttribute(const HtmlNode *node, int index)
{
    if (!node || !node->attributes || index < 0 || index >= node->attributeCount)
        return nullptr;
    return static_cast<const HtmlAttribute *>(node->attributes->getData()) + index;
}

void HtmlParser::parseAttributes(HtmlNode *node)
{
    if (!node || node->attributeCount > 0 || !node->text)
        return;
    if (node->tagName[0] == '!' && equalsNoCase(node->tagName + 1, "DOCTYPE"))
        return;
    // A node of the parse under way takes its attributes from that parse's arena; any other
    // node gets heap blocks of its own.
    HtmlTextArena *arena = nullptr;
    if (t_parseArena && t_parseNodes && !t_parseNodes->empty() && node >= t_parseNodes->data()
        && node < t_parseNodes->data() + t_parseNodes->size())
        arena = t_parseArena;
    splitAttributeText(node->text, node, arena);
}

void HtmlParser::cleanHtmlNodes()
{
    for (HtmlNode &node : m_nodes)
        freeHtmlNode(&node);
    m_nodes.clear();
    m_arena->reset();
}

void HtmlParser::freeHtmlNode(HtmlNode *node)
{
    // Node texts are the arena's or shared: nothing to free one by one.
    node->text = nullptr;
    node->flags &= ~FLAG_NEED_FREE_TEXT;
    if (node->attributes) {
        HtmlAttribute *attributes = static_cast<HtmlAttribute *>(node->attributes->getData());
        for (int i = 0; i < node->attributeCount; ++i) {
            if (attributes[i].flags & FLAG_NEED_FREE_NAME)
                std::free(attributes[i].name);
            if (attributes[i].flags & FLAG_NEED_FREE_VALUE)
                std::free(attributes[i].value);
        }
        if (node->attributes->m_view)
            node->attributes->~MemBuffer();   // its bytes and itself belong to the arena
        else
            delete node->attributes;
        node->attributes = nullptr;
    }
    node->attributeCount = 0;
}

HtmlNode *HtmlParser::newHtmlNode()
{
    m_nodes.push_back(HtmlNode{});
    return &m_nodes.back();
}

bool HtmlParser::emitText(const char *begin, const char *end, int type, int flags)
{
    HtmlNode *node = newHtmlNode();
    node->type = type;
    const std::size_t n = std::size_t(end - begin);
    if (n == 1 && begin[0] == '\n') {
        node->text = g_lineFeed;
    } else if (n == 1 && begin[0] == '\r') {
        node->text = g_carriageReturn;
    } else if (n == 2 && begin[0] == '\r' && begin[1] == '\n') {
        node->text = g_carriageReturnLineFeed;
    } else {
        node->text = m_arena->copy(begin, n);
        flags |= FLAG_NEED_FREE_TEXT;
    }
    node->flags = flags;
    return onNodeReady(node);
}

// Makes a tag node from the piece [begin, close) that starts just after "<" (or after the last
// ">" for text that holds a stray ">") and ends at the ">" that closed the tag. Nothing of the
// tag, its name or its attribute text, reaches past close: a quote left open inside a tag
// ends with the tag.
bool HtmlParser::emitTag(const char *begin, const char *close, bool splitAttributes, bool rawText[3])
{
    const char *name = begin;
    while (name < close && isSpace(*name))
        ++name;
    HtmlNode *node = newHtmlNode();
    node->type = NODE_START_TAG;
    if (name < close && *name == '/') {
        node->type = NODE_END_TAG;
        ++name;
    }

    std::size_t nameLength = name < close ? std::size_t(close - name) : 0;
    if (nameLength > MAX_HTML_TAG_LENGTH)
        nameLength = MAX_HTML_TAG_LENGTH;
    std::memcpy(node->tagName, name, nameLength);
    node->tagName[nameLength] = '\0';
    if (nameLength > 0 && nameLength < MAX_HTML_TAG_LENGTH && node->tagName[nameLength - 1] == '/') {
        node->tagName[--nameLength] = '\0';
        node->flags |= FLAG_SELF_CLOSING_TAG;
    }

    for (std::size_t i = 0; i < nameLength; ++i) {
        const char c = node->tagName[i];
        if (!isSpace(c) && c != '=')
            continue;
        const char *attributes = c == '=' ? name : name + i + 1;
        node->tagName[i] = '\0';
        while (attributes < close && isSpace(*attributes))
            ++attributes;
        if (attributes >= close)
            break;
        if (attributes[0] == '/' && attributes + 1 == close) {
            node->flags |= FLAG_SELF_CLOSING_TAG;
            break;
        }
        std::size_t n = std::size_t(close - attributes);
        if (n > 0 && attributes[n - 1] == '/') {
            --n;
            node->flags |= FLAG_SELF_CLOSING_TAG;
        }
        node->text = m_arena->copy(attributes, n);
        node->flags |= FLAG_NEED_FREE_TEXT;
        break;
    }

    node->tagId = -1;
    for (int i = 0; i < 3; ++i) {
        if (equalsNoCase(node->tagName, kRawTextTags[i].name)) {
            node->tagId = kRawTextTags[i].id;
            rawText[i] = node->type == NODE_START_TAG;
        }
    }
    if (node->tagId == -1)
        node->tagId = onIdentifyHtmlTag(node->tagName, node->type);

    if (node->type == NODE_START_TAG && node->text && splitAttributes)
        onParseAttributes(node);
    return onNodeReady(node);
}

namespace {
// Makes the parser's arena the one attributes split on this thread go to, for one parse.
class ParseScope
{
public:
    ParseScope(HtmlTextArena *arena, const std::vector<HtmlNode> *nodes)
        : m_arena(t_parseArena)
        , m_nodes(t_parseNodes)
    {
        t_parseArena = arena;
        t_parseNodes = nodes;
    }
    ~ParseScope()
    {
        t_parseArena = m_arena;
        t_parseNodes = m_nodes;
    }

private:
    HtmlTextArena *m_arena;
    const std::vector<HtmlNode> *m_nodes;
};
} // namespace

void HtmlParser::parseHtml(const char *html, bool splitAttributes)
{
    cleanHtmlNodes();
    ParseScope scope(m_arena.get(), &m_nodes);
    if (html && *html) {
        const char *pending = html;
        const char *p = html;
        bool inTag = false;
        bool single = false;
        bool dbl = false;
        bool rawText[3] = {false, false, false};
        int raw = -1;
        // Once a search for "-->" or "]]>" failed from some point, it fails from any later
        // point too: remembering that keeps a page full of unclosed "<!--" linear.
        const char *noCommentEndFrom = nullptr;
        const char *noCdataEndFrom = nullptr;
        bool finished = false;

        for (;;) {
            if (raw >= 0) {
                const char *end = findNoCase(p, kRawTextEnds[raw]);
                if (!end) {
                    emitText(pending, pending + std::strlen(pending), NODE_CONTENT, 0);
                    finished = true;
                    break;
                }
                rawText[raw] = false;
                raw = -1;
                p = end;
            }
            // Plain bytes are passed over in one run up to the next byte that matters here.
            if (!inTag) {
                p = skipPlain(p, EndsText);
            } else if (single || dbl) {
                p = skipPlain(p, EndsQuote);
            } else {
                p = skipPlain(p, EndsTag);
            }
            const char c = *p;
            if (!c)
                break;
            if (c == '\'') {
                single = !single;
                ++p;
                continue;
            }
            if (c == '"') {
                dbl = !dbl;
                ++p;
                continue;
            }

            if (c == '<') {
                if (pending < p && !emitText(pending, p, NODE_CONTENT, 0)) {
                    finished = true;
                    break;
                }
                const char *end = nullptr;
                const char *contentBegin = nullptr;
                int type = NODE_REMARKS;
                int flags = 0;
                if (p[1] == '!' && p[2] == '-' && p[3] == '-') {
                    contentBegin = p + 4;
                    if (!noCommentEndFrom) {
                        end = std::strstr(contentBegin, "-->");
                        if (!end)
                            noCommentEndFrom = contentBegin;
                    }
                } else if (p[1] == '!' && p[2] == '[' && startsWithNoCase(p + 3, "CDATA") && p[8]) {
                    contentBegin = p + 9;
                    type = NODE_CONTENT;
                    flags = FLAG_CDATA_BLOCK;
                    if (!noCdataEndFrom) {
                        end = std::strstr(contentBegin, "]]>");
                        if (!end)
                            noCdataEndFrom = contentBegin;
                    }
                }
                if (end) {
                    if (!emitText(contentBegin, end, type, flags)) {
                        finished = true;
                        break;
                    }
                    p = end + 3;
                    pending = p;
                    inTag = single = dbl = false;
                    continue;
                }
                inTag = true;
                single = dbl = false;
                pending = p + 1;
            } else {   // '>'
                if (pending < p && !emitTag(pending, p, splitAttributes, rawText)) {
                    finished = true;
                    break;
                }
                for (int i = 0; i < 3 && raw < 0; ++i) {
                    if (rawText[i])
                        raw = i;
                }
                inTag = single = dbl = false;
                pending = p + 1;
            }
            ++p;
        }
        if (!finished && pending < p)
            emitText(pending, p, NODE_CONTENT, 0);
    }
    newHtmlNode();
}

void HtmlParser::splitAttributeText(const char *text, HtmlNode *node, HtmlTextArena *arena)
{
    // Token and record lists are kept per thread: a page splits thousands of tags.
    thread_local std::vector<AttributeToken> tokens;
    thread_local std::vector<HtmlAttribute> records;
    tokens.clear();
    records.clear();

    auto copy = [arena](const char *begin, std::size_t n) {
        return arena ? arena->copy(begin, n) : duplicate(begin, n);
    };
    const char *start = nullptr;
    auto finishToken = [&](const char *end) {
        if (start) {
            std::size_t n = std::size_t(end - start);
            const char *from = start;
            if (n > 1 && isQuote(from[0]) && from[n - 1] == from[0]) {
                ++from;
                n -= 2;
            }
            tokens.push_back({AttributeToken::Text, copy(from, n)});
            start = nullptr;
        }
    };

    bool single = false;
    bool dbl = false;
    const char *c = text;
    for (; *c; ++c) {
        if (*c == '\'')
            single = !single;
        else if (*c == '"')
            dbl = !dbl;
        if (single || dbl) {
            if (!start)
                start = c;
        } else if (isQuote(*c)) {
            if (!start)
                start = c;
            if (!isSpace(c[1]))
                finishToken(c + 1);
        } else if (*c == '=' || isSpace(*c)) {
            finishToken(c);
            if (*c == '=')
                tokens.push_back({AttributeToken::Equals, nullptr});
        } else if (!start) {
            start = c;
        }
    }
    finishToken(c);
    tokens.push_back({AttributeToken::End, nullptr});
    tokens.push_back({AttributeToken::End, nullptr});

    auto take = [](AttributeToken &token) {
        char *t = token.text;
        token.text = nullptr;
        return t;
    };
    const int owned = arena ? 0 : FLAG_NEED_FREE_NAME | FLAG_NEED_FREE_VALUE;
    std::size_t i = 0;
    while (i < tokens.size() && tokens[i].kind != AttributeToken::End) {
        HtmlAttribute attribute = {nullptr, nullptr, owned};
        if (tokens[i].kind == AttributeToken::Text) {
            attribute.name = take(tokens[i]);
            if (tokens[i + 1].kind == AttributeToken::Equals) {
                if (tokens[i + 2].kind == AttributeToken::Text)
                    attribute.value = take(tokens[i + 2]);
                i += 3;
            } else {
                i += 1;
            }
        } else {
            // The text starts with "=": an attribute without a name.
            if (tokens[i + 1].kind == AttributeToken::Text)
                attribute.value = take(tokens[i + 1]);
            i += 2;
        }
        records.push_back(attribute);
    }
    if (!arena) {
        for (AttributeToken &token : tokens)
            std::free(token.text);
    }

    const std::size_t bytes = records.size() * sizeof(HtmlAttribute);
    if (node->attributes) {
        if (node->attributes->m_view)
            node->attributes->~MemBuffer();
        else
            delete node->attributes;
        node->attributes = nullptr;
    }
    if (arena) {
        char *data = static_cast<char *>(arena->allocate(bytes, alignof(HtmlAttribute)));
        if (bytes > 0)
            std::memcpy(data, records.data(), bytes);
        void *place = arena->allocate(sizeof(MemBuffer), alignof(MemBuffer));
        node->attributes = new (place) MemBuffer(data, bytes);
    } else {
        node->attributes = new MemBuffer(0);
        if (bytes > 0)
            node->attributes->appendData(records.data(), bytes);
    }
    node->attributeCount = int(records.size());
}

} // namespace xcc
