#include "htmlparser.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GNUC__) || defined(__clang__)
#define XCC_ALWAYS_INLINE __attribute__((always_inline))
#else
#define XCC_ALWAYS_INLINE
#endif

namespace xcc {

namespace {

// Text nodes made only of a line break share these instead of owning a copy.
char g_lineFeed[] = "\n";
char g_carriageReturn[] = "\r";
char g_carriageReturnLineFeed[] = "\r\n";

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

struct TagEntry {
    const char *name;   // upper case
    int id;
};

// The entry whose name equals name without regard to case, or null. Most tags differ from
// every entry in their first letter.
template <std::size_t N>
const TagEntry *findTag(const char *name, const TagEntry (&entries)[N])
{
    const char first = toUpper(*name);
    for (const TagEntry &entry : entries) {
        if (entry.name[0] == first && equalsNoCase(name, entry.name))
            return &entry;
    }
    return nullptr;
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

// The first place in text where needle (which starts with "<") begins, without regard to case.
const char *findNoCase(const char *text, const char *needle)
{
    for (const char *at = std::strchr(text, *needle); at; at = std::strchr(at + 1, *needle)) {
        if (startsWithNoCase(at, needle))
            return at;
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

const TagEntry kRawTextTags[] = {
    {"SCRIPT", TAG_SCRIPT}, {"STYLE", TAG_STYLE}, {"TEXTAREA", TAG_TEXTAREA}};
const char *const kRawTextEnds[] = {"</script>", "</style>", "</textarea>"};

const TagEntry kKnownTags[] = {
    {"A", TAG_A},         {"IMG", TAG_IMG},     {"META", TAG_META},     {"BODY", TAG_BODY},
    {"TITLE", TAG_TITLE}, {"FRAME", TAG_FRAME}, {"IFRAME", TAG_IFRAME}};

// For every byte, whether a raw-text tag or a known tag begins with it (either case): names
// that begin otherwise, most of a page's, are not looked up at all.
enum TagFirstLetter : unsigned char { MayBeRawText = 1, MayBeKnown = 2 };

struct TagFirstLetters {
    unsigned char of[256] = {};
    TagFirstLetters()
    {
        auto mark = [this](const char *name, unsigned char kind) {
            of[static_cast<unsigned char>(name[0])] |= kind;
            of[static_cast<unsigned char>(name[0] - 'A' + 'a')] |= kind;
        };
        for (const TagEntry &entry : kRawTextTags)
            mark(entry.name, MayBeRawText);
        for (const TagEntry &entry : kKnownTags)
            mark(entry.name, MayBeKnown);
    }
};
const TagFirstLetters kTagFirstLetters;

inline bool mayBe(const char *name, TagFirstLetter kind)
{
    return kTagFirstLetters.of[static_cast<unsigned char>(name[0])] & kind;
}

// Which bytes end a run of plain bytes: outside a tag, inside a tag, inside a quote and inside
// an unquoted attribute token. The zero byte ends every run.
enum ByteClass : unsigned char {
    EndsText = 1,
    EndsTag = 2,
    EndsQuote = 4,
    EndsAttributeToken = 8,
    SpaceOrEquals = 16,   // ends a tag name
    Space = 32
};

struct ByteClasses {
    unsigned char of[256] = {};
    ByteClasses()
    {
        of[0] = EndsText | EndsTag | EndsQuote | EndsAttributeToken;
        of[static_cast<unsigned char>('<')] = EndsText | EndsTag;
        of[static_cast<unsigned char>('>')] = EndsText | EndsTag;
        of[static_cast<unsigned char>('\'')] = EndsTag | EndsQuote | EndsAttributeToken;
        of[static_cast<unsigned char>('"')] = EndsTag | EndsQuote | EndsAttributeToken;
        for (const char c : {'=', ' ', '\t', '\n', '\r', '\f', '\v'})
            of[static_cast<unsigned char>(c)] |= EndsAttributeToken | SpaceOrEquals | (c == '=' ? 0 : Space);
    }
};
const ByteClasses kByteClasses;

inline bool isSpace(char c)
{
    return kByteClasses.of[static_cast<unsigned char>(c)] & Space;
}

#if defined(__SSE2__)
// One bit per byte of the 16 at block that ends a run of the given kind.
template <unsigned char Stop>
inline unsigned stopMask(__m128i block)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i hits = _mm_cmpeq_epi8(block, zero);
    if (Stop & (EndsText | EndsTag)) {
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8('<')));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8('>')));
    }
    if (Stop & (EndsTag | EndsQuote | EndsAttributeToken)) {
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8('\'')));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8('"')));
    }
    if (Stop & EndsAttributeToken) {
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8('=')));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(' ')));
        // '\t' '\n' '\v' '\f' '\r' are 9 to 13: one unsigned range test.
        const __m128i shifted = _mm_sub_epi8(block, _mm_set1_epi8(9));
        hits = _mm_or_si128(hits,
                            _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(4)), shifted));
    }
    return unsigned(_mm_movemask_epi8(hits));
}

// The first byte from p on that ends a run of the given kind. Reads whole aligned blocks of
// 16 bytes: such a block never reaches into the next page, and the zero byte that ends the
// text stops the search within its own block. Bytes of the first block before p and of the
// last block past the zero byte are read but never looked at, so the address sanitizer is
// told not to check these reads.
template <unsigned char Stop>
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize_address))
#endif
inline const char *skipPlain(const char *p)
{
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(p) & 15u;
    const char *block = p - offset;
    unsigned mask = stopMask<Stop>(_mm_load_si128(reinterpret_cast<const __m128i *>(block))) >> offset;
    if (mask)
        return p + __builtin_ctz(mask);
    for (;;) {
        block += 16;
        mask = stopMask<Stop>(_mm_load_si128(reinterpret_cast<const __m128i *>(block)));
        if (mask)
            return block + __builtin_ctz(mask);
    }
}
#else
template <unsigned char Stop>
inline const char *skipPlain(const char *p)
{
    while (!(kByteClasses.of[static_cast<unsigned char>(*p)] & Stop))
        ++p;
    return p;
}
#endif

// The index of the first space or "=" among the n (at most 16) bytes at s, or n.
inline std::size_t firstSpaceOrEquals(const char *s, std::size_t n)
{
#if defined(__SSE2__)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    const __m128i shifted = _mm_sub_epi8(block, _mm_set1_epi8(9));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(block, _mm_set1_epi8('='))),
        _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(4)), shifted));
    const unsigned mask = unsigned(_mm_movemask_epi8(hits)) & ((1u << n) - 1u);
    return mask ? std::size_t(__builtin_ctz(mask)) : n;
#else
    std::size_t i = 0;
    while (i < n && !(kByteClasses.of[static_cast<unsigned char>(s[i])] & SpaceOrEquals))
        ++i;
    return i;
#endif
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

    // The records of the attribute text being split, before they move to their own block.
    std::vector<HtmlAttribute> records;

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
// How many attribute texts were split into heap blocks, in any thread.
std::atomic<unsigned long> g_heapSplits{0};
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
    if (nodeType != NODE_START_TAG || !mayBe(tagName, MayBeKnown))
        return TAG_UNKNOWN;
    const TagEntry *entry = findTag(tagName, kKnownTags);
    return entry ? entry->id : TAG_UNKNOWN;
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
    // Attribute records split during the parse, and their texts, are the arena's; only those
    // split later own heap blocks, and the nodes are walked only when some were split since.
    if (g_heapSplits.load(std::memory_order_relaxed) != m_heapSplitsAtParse) {
        for (HtmlNode &node : m_nodes) {
            if (node.attributes && !node.attributes->m_view)
                freeHtmlNode(&node);
        }
    }
    m_nodes.clear();
    m_arena->reset();
    m_input = nullptr;
    m_copy = nullptr;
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
    m_nodes.emplace_back();
    return &m_nodes.back();
}

// The text [begin, end) of the input as a zero-terminated text of the parse's copy: the byte
// at end is a mark the parse has passed (or the input's end) and no node text holds it, so it
// becomes the terminator in place.
char *HtmlParser::textAt(const char *begin, const char *end)
{
    m_copy[end - m_input] = '\0';
    return m_copy + (begin - m_input);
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
        node->text = textAt(begin, end);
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
    // The copy has room past its end, and nothing in it from name on has been ended in place
    // yet: all of the name's room is filled in one move and then cut.
    std::memcpy(node->tagName, m_copy + (name - m_input), sizeof node->tagName);
    node->tagName[nameLength] = '\0';
    if (nameLength > 0 && nameLength < MAX_HTML_TAG_LENGTH && node->tagName[nameLength - 1] == '/') {
        node->tagName[--nameLength] = '\0';
        node->flags |= FLAG_SELF_CLOSING_TAG;
    }

    // The name ends at a space or "="; what follows is the attribute text.
    const std::size_t i = firstSpaceOrEquals(node->tagName, nameLength);
    if (i < nameLength) {
        const char *attributes = node->tagName[i] == '=' ? name : name + i + 1;
        node->tagName[i] = '\0';
        while (attributes < close && isSpace(*attributes))
            ++attributes;
        if (attributes[0] == '/' && attributes + 1 == close) {
            node->flags |= FLAG_SELF_CLOSING_TAG;
        } else if (attributes < close) {
            const char *end = close;
            if (end[-1] == '/') {
                --end;
                node->flags |= FLAG_SELF_CLOSING_TAG;
            }
            node->text = textAt(attributes, end);
            node->flags |= FLAG_NEED_FREE_TEXT;
        }
    }

    const TagEntry *entry = mayBe(node->tagName, MayBeRawText) ? findTag(node->tagName, kRawTextTags) : nullptr;
    if (entry) {
        node->tagId = entry->id;
        rawText[entry - kRawTextTags] = node->type == NODE_START_TAG;
    } else {
        node->tagId = onIdentifyHtmlTag(node->tagName, node->type);
    }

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

// Bytes past the end of the input's copy, so that a tag name near the end is read in one move.
constexpr std::size_t kCopyRoom = MAX_HTML_TAG_LENGTH + 1;

// A page holds about one node per this many bytes; the node list is given that much room
// up front and grows as usual past it.
constexpr std::size_t kBytesPerNodeGuess = 16;
} // namespace

void HtmlParser::parseHtml(const char *html, bool splitAttributes)
{
    cleanHtmlNodes();
    m_heapSplitsAtParse = g_heapSplits.load(std::memory_order_relaxed);
    ParseScope scope(m_arena.get(), &m_nodes);
    if (html && *html) {
        // The input is read where it is; the node texts are pieces of one copy of it, each
        // ended in place by a zero over the mark that closed it.
        const std::size_t length = std::strlen(html);
        m_input = html;
        m_copy = static_cast<char *>(m_arena->allocate(length + 1 + kCopyRoom));
        std::memcpy(m_copy, html, length + 1);
        std::memset(m_copy + length + 1, 0, kCopyRoom);
        m_nodes.reserve(length / kBytesPerNodeGuess + 2);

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
                    emitText(pending, html + length, NODE_CONTENT, 0);
                    finished = true;
                    break;
                }
                rawText[raw] = false;
                raw = -1;
                p = end;
            }
            // Plain bytes are passed over in one run up to the next byte that matters here.
            if (!inTag) {
                p = skipPlain<EndsText>(p);
            } else if (single || dbl) {
                p = skipPlain<EndsQuote>(p);
            } else {
                p = skipPlain<EndsTag>(p);
            }
            const char c = *p;
            if (!c)
                break;
            if (c == '\'' || c == '"') {
                // Inside a tag a quote opens its kind; the two kinds are followed on their
                // own until neither is open or the text ends.
                if (c == '\'')
                    single = !single;
                else
                    dbl = !dbl;
                ++p;
                while (single || dbl) {
                    p = skipPlain<EndsQuote>(p);
                    if (!*p)
                        break;
                    if (*p == '\'')
                        single = !single;
                    else
                        dbl = !dbl;
                    ++p;
                }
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
    // The text is cut into tokens (names and values, quotes kept together, "=" on its own) and
    // the tokens are paired as they come: name = value, a name alone, or "= value" without a
    // name. A second "=" after "name =" or "=" is passed over.
    //
    // In the parse's arena the whole text is copied once and the tokens are ended in place by
    // a zero over the byte that ended them, where no other token holds that byte.
    thread_local std::vector<HtmlAttribute> heapRecords;
    std::vector<HtmlAttribute> &records = arena ? arena->records : heapRecords;
    records.clear();
    const std::size_t length = std::strlen(text);
    char *copy = nullptr;
    if (arena) {
        copy = static_cast<char *>(arena->allocate(length + 1));
        std::memcpy(copy, text, length + 1);
    }
    if (!arena)
        g_heapSplits.fetch_add(1, std::memory_order_relaxed);
    const int owned = arena ? 0 : FLAG_NEED_FREE_NAME | FLAG_NEED_FREE_VALUE;
    enum { Idle, HaveName, HaveNameEquals, HaveEquals } state = Idle;
    char *name = nullptr;
    auto addRecord = [&](char *attributeName, char *value) {
        records.push_back(HtmlAttribute{attributeName, value, owned});
    };
    // The token [from, from + n); its end byte is free when no token holds it.
    auto onText = [&](const char *from, std::size_t n, bool endIsFree) XCC_ALWAYS_INLINE {
        if (n > 1 && isQuote(from[0]) && from[n - 1] == from[0]) {
            ++from;
            n -= 2;
            endIsFree = true;   // the closing quote
        }
        char *token;
        if (!arena) {
            token = duplicate(from, n);
        } else if (endIsFree) {
            token = copy + (from - text);
            token[n] = '\0';
        } else {
            token = arena->copy(from, n);
        }
        switch (state) {
        case Idle:
            name = token;
            state = HaveName;
            break;
        case HaveName:
            addRecord(name, nullptr);
            name = token;
            break;
        case HaveNameEquals:
            addRecord(name, token);
            state = Idle;
            break;
        case HaveEquals:
            addRecord(nullptr, token);
            state = Idle;
            break;
        }
    };
    auto onEquals = [&] {
        switch (state) {
        case Idle:
            state = HaveEquals;
            break;
        case HaveName:
            state = HaveNameEquals;
            break;
        case HaveNameEquals:
            addRecord(name, nullptr);
            state = Idle;
            break;
        case HaveEquals:
            addRecord(nullptr, nullptr);
            state = Idle;
            break;
        }
    };

    // The two quote kinds are followed independently, as they always were: a quote of the
    // other kind inside a quoted value opens or closes its own kind too. A token ends at a
    // space, "=" or the text's end, or just after the quote that leaves no quote open.
    const char *c = text;
    for (;;) {
        char ch = *c;
        if (!ch)
            break;
        if (isSpace(ch)) {
            ++c;
            continue;
        }
        if (ch == '=') {
            onEquals();
            ++c;
            continue;
        }
        const char *start = c;
        if (!isQuote(ch)) {
            c = skipPlain<EndsAttributeToken>(c + 1);
            ch = *c;
            if (!isQuote(ch)) {
                onText(start, std::size_t(c - start), true);
                continue;   // the space, "=" or end is taken in the next round
            }
        }
        // ch is a quote at c: it opens its kind; the token runs on until no quote is open.
        bool single = ch == '\'';
        bool dbl = !single;
        for (;;) {
            c = skipPlain<EndsQuote>(c + 1);
            ch = *c;
            if (!ch) {
                onText(start, std::size_t(c - start), true);
                break;
            }
            if (ch == '\'')
                single = !single;
            else
                dbl = !dbl;
            if (!single && !dbl) {
                ++c;
                // The next token may start at the byte after the closing quote.
                onText(start, std::size_t(c - start), c == text + length);
                break;
            }
        }
    }
    if (state == HaveName || state == HaveNameEquals)
        addRecord(name, nullptr);
    else if (state == HaveEquals)
        addRecord(nullptr, nullptr);

    const std::size_t bytes = records.size() * sizeof(HtmlAttribute);
    if (node->attributes) {
        if (node->attributes->m_view)
            node->attributes->~MemBuffer();
        else
            delete node->attributes;
        node->attributes = nullptr;
    }
    if (arena) {
        static_assert(sizeof(MemBuffer) % alignof(HtmlAttribute) == 0, "records follow the buffer");
        void *place = arena->allocate(sizeof(MemBuffer) + bytes, alignof(MemBuffer));
        char *data = static_cast<char *>(place) + sizeof(MemBuffer);
        if (bytes > 0)
            std::memcpy(data, records.data(), bytes);
        node->attributes = new (place) MemBuffer(data, bytes);
    } else {
        node->attributes = new MemBuffer(0);
        if (bytes > 0)
            node->attributes->appendData(records.data(), bytes);
    }
    node->attributeCount = int(records.size());
}

} // namespace xcc
