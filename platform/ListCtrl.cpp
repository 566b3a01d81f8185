#include "ListCtrl.h"


#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/mman.h>

// Rows come from a pool of large chunks (marked for transparent huge pages)
// instead of one malloc each: a million-row list then costs a few dozen page
// faults instead of tens of thousands, and emptying the list hands whole
// chunks back. Under AddressSanitizer each block is a heap allocation of its
// own, so the sanitizer still sees every row.
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ROW_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ROW_POOL 0
#endif
#endif
#ifndef VELMORA_ROW_POOL
#define VELMORA_ROW_POOL 1
#endif

namespace {

// The start of every row block. The characters follow it: first the cells
// stored as UTF-16 (two bytes each), then the cells whose characters all fit
// in one byte (U+0000 to U+00FF), each group in column order. The rows of a
// list of plain ASCII names are all of the second kind. A row with a kept
// digest, then with expected bytes, ends in them; the others spend nothing
// on them. A cell shown as the expected bytes' hex digits keeps no characters.
struct RowHeader {
    uint32_t length[CListCtrl::kCells];   // characters per cell
    int32_t errorCode;                    // ItemError::code
    uint8_t wide;                         // bit c set: cell c is stored as UTF-16
    uint8_t selected;                     // the row's LVIS_SELECTED state
    uint8_t digestSize;                   // the block ends in this many digest bytes ...
    uint8_t expectedSize;                 // ... and then this many expected bytes
    uint8_t expectedWhat;                 // what the expected bytes are, as the filler numbers it
    uint8_t hexCells;                     // bit c: cell c shows the expected bytes as hex; bit c + 4: upper-case
    uint8_t state;                        // ItemMarks::state
    uint8_t kind;                         // ItemMarks::kind
    uint8_t errorSet;                     // ItemError::set
    uint8_t errorCause;                   // ItemError::cause
};

RowHeader HeaderOf(const std::byte* row)
{
    RowHeader h;
    std::memcpy(&h, row, sizeof h);
    return h;
}

bool IsWide(const RowHeader& h, int column)
{
    return ((h.wide >> column) & 1u) != 0;
}

bool IsHex(const RowHeader& h, int column)
{
    return ((h.hexCells >> column) & 1u) != 0;
}

size_t BlockSize(const RowHeader& h)
{
    size_t size = sizeof(RowHeader);
    for (int c = 0; c < CListCtrl::kCells; ++c)
        size += (IsWide(h, c) ? 2 : 1) * size_t{h.length[c]};
    return size + h.digestSize + h.expectedSize;
}

// The bytes kept after the cells: the digest, then the expected bytes.
size_t TailSize(const RowHeader& h)
{
    return size_t{h.digestSize} + h.expectedSize;
}

// Where a row's kept digest starts.
std::byte* DigestBytes(std::byte* row, const RowHeader& h)
{
    return row + BlockSize(h) - TailSize(h);
}
const std::byte* DigestBytes(const std::byte* row, const RowHeader& h)
{
    return row + BlockSize(h) - TailSize(h);
}

// Where a row's expected bytes start.
const std::byte* ExpectedBytes(const std::byte* row, const RowHeader& h)
{
    return row + BlockSize(h) - h.expectedSize;
}

// A cell's characters as they are to be stored: from a QStringView (UTF-16),
// or from a row block in that block's form.
struct CellSource {
    const std::byte* data = nullptr;
    uint32_t length = 0;
    bool fromWide = true;    // data holds UTF-16, else one byte per character
    bool storeWide = false;  // some character is above U+00FF
};

CellSource SourceOf(QStringView text)
{
    if (static_cast<size_t>(text.size()) > std::numeric_limits<uint32_t>::max())
        throw std::length_error("CListCtrl: cell text too long");
    CellSource s;
    s.data = reinterpret_cast<const std::byte*>(text.data());
    s.length = static_cast<uint32_t>(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            s.storeWide = true;
            break;
        }
    }
    return s;
}

CellSource SourceOf(const std::byte* row, int column)
{
    const RowHeader h = HeaderOf(row);
    const bool wide = IsWide(h, column);
    size_t offset = sizeof(RowHeader);
    for (int c = 0; c < CListCtrl::kCells; ++c) {
        if (IsWide(h, c)) {
            if (wide && c == column)
                break;
            offset += 2 * size_t{h.length[c]};
        }
    }
    if (!wide)
        for (int c = 0; c < column; ++c)
            if (!IsWide(h, c))
                offset += h.length[c];
    CellSource s;
    s.data = row + offset;
    s.length = h.length[column];
    s.fromWide = wide;
    s.storeWide = wide;
    return s;
}

// A header for `cells` that keeps everything else of `old`.
RowHeader HeaderFor(const CellSource (&cells)[CListCtrl::kCells], const RowHeader& old)
{
    RowHeader h{};
    for (int c = 0; c < CListCtrl::kCells; ++c) {
        h.length[c] = cells[c].length;
        if (cells[c].storeWide)
            h.wide = static_cast<uint8_t>(h.wide | (1u << c));
    }
    h.errorCode = old.errorCode;
    h.selected = old.selected;
    h.digestSize = old.digestSize;
    h.expectedSize = old.expectedSize;
    h.expectedWhat = old.expectedWhat;
    h.hexCells = old.hexCells;
    h.state = old.state;
    h.kind = old.kind;
    h.errorSet = old.errorSet;
    h.errorCause = old.errorCause;
    return h;
}

// Writes header and cells into `out`, which holds BlockSize(h) bytes; the
// kept digest, if any, is the caller's to write.
void FillBlock(std::byte* out, const RowHeader& h, const CellSource (&cells)[CListCtrl::kCells])
{
    std::memcpy(out, &h, sizeof h);
    out += sizeof h;
    for (const CellSource& s : cells) {
        if (!s.storeWide)
            continue;
        // A wide cell only ever comes from wide characters.
        std::memcpy(out, s.data, 2 * size_t{s.length});
        out += 2 * size_t{s.length};
    }
    for (const CellSource& s : cells) {
        if (s.storeWide)
            continue;
        if (s.fromWide) {
            for (uint32_t i = 0; i < s.length; ++i) {
                char16_t ch;
                std::memcpy(&ch, s.data + 2 * size_t{i}, sizeof ch);
                out[i] = static_cast<std::byte>(ch);
            }
        } else {
            std::memcpy(out, s.data, s.length);
        }
        out += s.length;
    }
}

// A cell's text, or its first `maxChars` characters; a cut never splits a
// surrogate pair.
QString CellText(const std::byte* row, int column, uint32_t maxChars = UINT32_MAX)
{
    const RowHeader h = HeaderOf(row);
    if (IsHex(h, column)) {
        static constexpr char kLower[] = "0123456789abcdef";
        static constexpr char kUpper[] = "0123456789ABCDEF";
        const char* digits = ((h.hexCells >> (column + 4)) & 1u) ? kUpper : kLower;
        const auto* bytes = reinterpret_cast<const unsigned char*>(ExpectedBytes(row, h));
        const uint32_t length = std::min<uint32_t>(2u * h.expectedSize, maxChars);
        QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
        QChar* out = text.data();
        for (uint32_t i = 0; i < length; ++i)
            out[i] = QLatin1Char(digits[i % 2 ? bytes[i / 2] & 0xF : bytes[i / 2] >> 4]);
        return text;
    }
    const CellSource s = SourceOf(row, column);
    uint32_t length = std::min(s.length, maxChars);
    if (length == 0)
        return QString();
    if (!s.fromWide)
        return QString::fromLatin1(reinterpret_cast<const char*>(s.data), length);
    if (length < s.length) {
        char16_t last;
        std::memcpy(&last, s.data + 2 * size_t{length - 1}, sizeof last);
        if (QChar::isHighSurrogate(last))
            --length;
    }
    QString text(length, Qt::Uninitialized);
    std::memcpy(text.data(), s.data, 2 * size_t{length});
    return text;
}

} // namespace

// Blocks of up to kMaxSmall bytes come from free lists per 16-byte size class,
// refilled from 2 MiB chunks; larger blocks come from the heap.
class CListCtrl::RowPool
{
public:
    RowPool() = default;
    ~RowPool() { Reset(); }
    RowPool(const RowPool&) = delete;
    RowPool& operator=(const RowPool&) = delete;

    std::byte* Allocate(size_t size)
    {
        if (!VELMORA_ROW_POOL || size > kMaxSmall) {
            ++m_heapBlocks;
            return new std::byte[size];
        }
        const size_t cls = (size + kGrain - 1) / kGrain;
        if (std::byte* p = m_free[cls]) {
            // A free block holds the address of the next free block.
            std::memcpy(&m_free[cls], p, sizeof(std::byte*));
            return p;
        }
        const size_t rounded = cls * kGrain;
        if (static_cast<size_t>(m_end - m_next) < rounded)
            NewChunk();
        std::byte* p = m_next;
        m_next += rounded;
        return p;
    }

    void Free(std::byte* p, size_t size)
    {
        if (!VELMORA_ROW_POOL || size > kMaxSmall) {
            --m_heapBlocks;
            delete[] p;
            return;
        }
        const size_t cls = (size + kGrain - 1) / kGrain;
        std::memcpy(p, &m_free[cls], sizeof(std::byte*));
        m_free[cls] = p;
    }

    // Blocks taken from the heap and not yet freed; they must be freed one
    // by one before Reset.
    size_t HeapBlocks() const { return m_heapBlocks; }

    // Forgets every pooled block at once and gives the chunks back.
    void Reset()
    {
        for (std::byte* chunk : m_chunks)
            ::munmap(chunk, kChunk);
        m_chunks.clear();
        m_free.fill(nullptr);
        m_next = m_end = nullptr;
    }

private:
    static constexpr size_t kGrain = 16;
    static constexpr size_t kMaxSmall = 2048;
    static constexpr size_t kChunk = size_t{2} << 20;

    void NewChunk()
    {
        // Map twice the size and keep the aligned middle, so the chunk can be
        // backed by one huge page.
        void* raw = ::mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        auto* base = static_cast<std::byte*>(raw);
        const auto addr = reinterpret_cast<uintptr_t>(base);
        const size_t lead = (kChunk - addr % kChunk) % kChunk;
        if (lead > 0)
            ::munmap(base, lead);
        if (kChunk - lead > 0)
            ::munmap(base + lead + kChunk, kChunk - lead);
        std::byte* chunk = base + lead;
#ifdef MADV_HUGEPAGE
        ::madvise(chunk, kChunk, MADV_HUGEPAGE);
#endif
        m_chunks.push_back(chunk);
        m_next = chunk;
        m_end = chunk + kChunk;
    }

    std::array<std::byte*, kMaxSmall / kGrain + 1> m_free{};   // free blocks per size class
    std::vector<std::byte*> m_chunks;   // every mapped chunk, kChunk bytes each
    std::byte* m_next = nullptr;        // first unused byte of the newest chunk
    std::byte* m_end = nullptr;         // end of the newest chunk
    size_t m_heapBlocks = 0;            // live blocks taken from the heap
};

CListCtrl::CListCtrl()
    : m_pool(std::make_unique<RowPool>())
{
}

CListCtrl::~CListCtrl()
{
    ReleaseAllRows();
}

void CListCtrl::ReleaseAllRows()
{
    if (m_pool->HeapBlocks() > 0)
        for (Row row : m_rows)
            m_pool->Free(row, BlockSize(HeaderOf(row)));
    m_pool->Reset();
    std::deque<Row>().swap(m_rows);
    m_kindCount.fill(0);
    m_distinctKinds = 0;
}

void CListCtrl::CountKind(uint8_t kind, int delta)
{
    int& n = m_kindCount[kind];
    const bool was = n > 0;
    n += delta;
    if (was != (n > 0)) {
        m_distinctKinds += was ? -1 : 1;
        m_kindsChanged = true;
    }
}

void CListCtrl::AnnounceKinds()
{
    if (!m_kindsChanged)
        return;
    m_kindsChanged = false;
    if (m_observer)
        m_observer->KindsChanged();
}

std::optional<uint8_t> CListCtrl::SingleKind() const
{
    if (m_distinctKinds != 1)
        return std::nullopt;
    for (size_t k = 0; k < m_kindCount.size(); ++k)
        if (m_kindCount[k] > 0)
            return static_cast<uint8_t>(k);
    return std::nullopt;
}

int CListCtrl::InsertItem(int index, QStringView text)
{
    NewItem item;
    item.cells[0] = text;
    return InsertItem(index, item);
}

int CListCtrl::InsertItem(int index, const NewItem& item)
{
    if (index < 0 || index > GetItemCount() || item.expected.size() > 255 || item.digest.size() > 255)
        return -1;
    CellSource cells[kCells];
    for (int c = 0; c < kCells; ++c)
        if (((item.hexCells >> c) & 1u) == 0)
            cells[c] = SourceOf(item.cells[c]);
    RowHeader h = HeaderFor(cells, RowHeader{});
    h.digestSize = static_cast<uint8_t>(item.digest.size());
    h.expectedSize = static_cast<uint8_t>(item.expected.size());
    h.expectedWhat = item.expectedWhat;
    h.hexCells = item.hexCells;
    h.state = item.state;
    h.kind = item.kind;
    h.errorSet = item.errorSet ? 1 : 0;
    h.errorCause = item.errorSet ? item.errorCause : 0;
    h.errorCode = item.errorSet ? item.errorCode : 0;
    const size_t size = BlockSize(h);
    Row row = m_pool->Allocate(size);
    FillBlock(row, h, cells);
    if (!item.digest.isEmpty())
        std::memcpy(DigestBytes(row, h), item.digest.data(), static_cast<size_t>(item.digest.size()));
    if (!item.expected.isEmpty())
        std::memcpy(row + size - h.expectedSize, item.expected.data(), static_cast<size_t>(item.expected.size()));
    if (m_observer)
        m_observer->RowsInserting(index, index);
    try {
        if (index == 0)
            m_rows.push_front(row);
        else if (index == GetItemCount())
            m_rows.push_back(row);
        else
            m_rows.insert(m_rows.begin() + index, row);
    } catch (...) {
        m_pool->Free(row, size);
        throw;
    }
    CountKind(h.kind, +1);
    if (m_observer)
        m_observer->RowsInserted();
    AnnounceKinds();
    return index;
}

bool CListCtrl::SetItemText(int row, int column, QStringView text)
{
    if (!validRow(row) || column < 0 || column >= kCells)
        return false;
    Row& target = m_rows[static_cast<size_t>(row)];
    const RowHeader old = HeaderOf(target);
    CellSource cells[kCells];
    for (int c = 0; c < kCells; ++c)
        cells[c] = c == column ? SourceOf(text) : SourceOf(target, c);
    RowHeader h = HeaderFor(cells, old);
    // Text of its own: the cell no longer shows the expected bytes.
    h.hexCells = static_cast<uint8_t>(h.hexCells & ~(0x11u << column));
    Row updated = m_pool->Allocate(BlockSize(h));
    FillBlock(updated, h, cells);
    std::memcpy(DigestBytes(updated, h), DigestBytes(target, old), TailSize(h));
    m_pool->Free(target, BlockSize(old));
    target = updated;
    rowChanged(row);
    return true;
}

bool CListCtrl::SetItemTextHex(int row, int column, bool upper)
{
    if (!validRow(row) || column < 0 || column >= kCells)
        return false;
    // The cell's own text goes (a new row's is empty already).
    if (HeaderOf(m_rows[static_cast<size_t>(row)]).length[column] > 0)
        SetItemText(row, column, QStringView());
    Row target = m_rows[static_cast<size_t>(row)];
    RowHeader h = HeaderOf(target);
    h.hexCells = static_cast<uint8_t>((h.hexCells & ~(0x11u << column)) | (1u << column)
                                      | (upper ? 0x10u << column : 0u));
    std::memcpy(target, &h, sizeof h);
    rowChanged(row);
    return true;
}

bool CListCtrl::SetItemExpected(int row, std::uint8_t what, QByteArrayView bytes)
{
    if (!validRow(row) || bytes.size() > 255)
        return false;
    Row& target = m_rows[static_cast<size_t>(row)];
    RowHeader h = HeaderOf(target);
    if (h.expectedSize != bytes.size()) {
        // The block changes size: a new block, all but the expected bytes copied.
        const size_t keep = BlockSize(h) - h.expectedSize;
        const size_t oldSize = BlockSize(h);
        h.expectedSize = static_cast<uint8_t>(bytes.size());
        Row updated = m_pool->Allocate(BlockSize(h));
        std::memcpy(updated, target, keep);
        m_pool->Free(target, oldSize);
        target = updated;
    }
    h.expectedWhat = what;
    std::memcpy(target, &h, sizeof h);
    if (!bytes.isEmpty())
        std::memcpy(target + BlockSize(h) - h.expectedSize, bytes.data(), static_cast<size_t>(bytes.size()));
    rowChanged(row);
    return true;
}

std::uint8_t CListCtrl::GetItemExpectedWhat(int row) const
{
    return validRow(row) ? HeaderOf(m_rows[static_cast<size_t>(row)]).expectedWhat : 0;
}

QByteArray CListCtrl::GetItemExpected(int row) const
{
    if (!validRow(row))
        return QByteArray();
    const std::byte* block = m_rows[static_cast<size_t>(row)];
    const RowHeader h = HeaderOf(block);
    return QByteArray(reinterpret_cast<const char*>(ExpectedBytes(block, h)), h.expectedSize);
}

CListCtrl::ItemError CListCtrl::GetItemError(int row) const
{
    if (!validRow(row))
        return ItemError{};
    const RowHeader h = HeaderOf(m_rows[static_cast<size_t>(row)]);
    return ItemError{h.errorSet != 0, h.errorCause, h.errorCode};
}

bool CListCtrl::SetItemError(int row, ItemError error)
{
    if (!validRow(row))
        return false;
    Row target = m_rows[static_cast<size_t>(row)];
    RowHeader h = HeaderOf(target);
    h.errorSet = error.set ? 1 : 0;
    h.errorCause = error.set ? error.cause : 0;
    h.errorCode = error.set ? error.code : 0;
    std::memcpy(target, &h, sizeof h);
    rowChanged(row);
    return true;
}

void CListCtrl::rowChanged(int row)
{
    if (m_observer)
        m_observer->RowChanged(row);
}

bool CListCtrl::SetItemDigest(int row, QByteArrayView bytes)
{
    if (!validRow(row) || bytes.size() > 255)
        return false;
    Row& target = m_rows[static_cast<size_t>(row)];
    const RowHeader old = HeaderOf(target);
    if (old.digestSize != bytes.size()) {
        // The block changes size: a new block, the cells and the expected
        // bytes copied.
        RowHeader h = old;
        h.digestSize = static_cast<uint8_t>(bytes.size());
        Row updated = m_pool->Allocate(BlockSize(h));
        std::memcpy(updated, target, BlockSize(old) - TailSize(old));
        std::memcpy(updated, &h, sizeof h);
        std::memcpy(updated + BlockSize(h) - h.expectedSize, target + BlockSize(old) - old.expectedSize,
                    old.expectedSize);
        m_pool->Free(target, BlockSize(old));
        target = updated;
    }
    if (!bytes.isEmpty())
        std::memcpy(DigestBytes(target, HeaderOf(target)), bytes.data(), static_cast<size_t>(bytes.size()));
    rowChanged(row);
    return true;
}

QByteArray CListCtrl::GetItemDigest(int row) const
{
    if (!validRow(row))
        return QByteArray();
    const std::byte* block = m_rows[static_cast<size_t>(row)];
    const RowHeader h = HeaderOf(block);
    return QByteArray(reinterpret_cast<const char*>(DigestBytes(block, h)), h.digestSize);
}

CListCtrl::ItemMarks CListCtrl::GetItemMarks(int row) const
{
    if (!validRow(row))
        return ItemMarks{};
    const RowHeader h = HeaderOf(m_rows[static_cast<size_t>(row)]);
    return ItemMarks{h.state, h.kind};
}

bool CListCtrl::SetItemMarks(int row, ItemMarks marks)
{
    if (!validRow(row))
        return false;
    Row target = m_rows[static_cast<size_t>(row)];
    RowHeader h = HeaderOf(target);
    if (h.state == marks.state && h.kind == marks.kind)
        return true;
    if (h.kind != marks.kind) {
        CountKind(h.kind, -1);
        CountKind(marks.kind, +1);
    }
    h.state = marks.state;
    h.kind = marks.kind;
    std::memcpy(target, &h, sizeof h);
    rowChanged(row);
    AnnounceKinds();
    return true;
}

void CListCtrl::SwapRows(CListCtrl& other)
{
    if (&other == this)
        return;
    if (m_observer)
        m_observer->RowsResetting();
    if (other.m_observer)
        other.m_observer->RowsResetting();
    m_rows.swap(other.m_rows);
    m_pool.swap(other.m_pool);
    m_kindCount.swap(other.m_kindCount);
    std::swap(m_distinctKinds, other.m_distinctKinds);
    m_kindsChanged = other.m_kindsChanged = true;
    if (other.m_observer)
        other.m_observer->RowsReset(true);
    if (m_observer)
        m_observer->RowsReset(true);
    AnnounceKinds();
    other.AnnounceKinds();
}

QString CListCtrl::GetItemText(int row, int column) const
{
    if (!validRow(row) || column < 0 || column >= kCells)
        return QString();
    return CellText(m_rows[static_cast<size_t>(row)], column);
}

QString CListCtrl::GetItemTextStart(int row, int column, int maxChars) const
{
    if (!validRow(row) || column < 0 || column >= kCells || maxChars < 0)
        return QString();
    return CellText(m_rows[static_cast<size_t>(row)], column, static_cast<uint32_t>(maxChars));
}

unsigned CListCtrl::GetItemState(int row, unsigned mask) const
{
    if (!validRow(row))
        return 0;
    return (HeaderOf(m_rows[static_cast<size_t>(row)]).selected ? LVIS_SELECTED : 0u) & mask;
}

bool CListCtrl::SetItemState(int row, unsigned state, unsigned mask)
{
    if (!validRow(row))
        return false;
    if (mask & LVIS_SELECTED) {
        Row target = m_rows[static_cast<size_t>(row)];
        RowHeader h = HeaderOf(target);
        h.selected = (state & LVIS_SELECTED) ? 1 : 0;
        std::memcpy(target, &h, sizeof h);
    }
    return true;
}

bool CListCtrl::DeleteItem(int row)
{
    return DeleteItems(row, 1);
}

bool CListCtrl::DeleteItems(int first, int count)
{
    if (count <= 0 || !validRow(first) || count > GetItemCount() - first)
        return false;
    if (m_observer)
        m_observer->RowsRemoving(first, first + count - 1);
    const auto from = m_rows.begin() + first;
    const auto to = from + count;
    for (auto it = from; it != to; ++it) {
        const RowHeader h = HeaderOf(*it);
        CountKind(h.kind, -1);
        m_pool->Free(*it, BlockSize(h));
    }
    m_rows.erase(from, to);
    if (m_observer)
        m_observer->RowsRemoved();
    AnnounceKinds();
    return true;
}

bool CListCtrl::DeleteAllItems()
{
    if (m_observer)
        m_observer->RowsResetting();
    const bool hadRows = !m_rows.empty();
    ReleaseAllRows();
    m_kindsChanged = m_kindsChanged || hadRows;
    if (m_observer)
        m_observer->RowsReset(false);
    AnnounceKinds();
    return true;
}

int CListCtrl::DeleteItemsIf(const std::function<bool(int)>& doomed)
{
    const int count = GetItemCount();
    std::vector<bool> going(static_cast<size_t>(count));
    int removed = 0;
    for (int row = 0; row < count; ++row)
        removed += (going[static_cast<size_t>(row)] = doomed(row)) ? 1 : 0;
    if (removed == 0)
        return 0;
    if (m_observer)
        m_observer->RowsResetting();
    size_t kept = 0;
    for (size_t row = 0; row < static_cast<size_t>(count); ++row) {
        Row block = m_rows[row];
        if (going[row]) {
            const RowHeader h = HeaderOf(block);
            CountKind(h.kind, -1);
            m_pool->Free(block, BlockSize(h));
        } else {
            m_rows[kept++] = block;
        }
    }
    m_rows.resize(kept);
    if (m_observer)
        m_observer->RowsReset(false);
    AnnounceKinds();
    return removed;
}

int CListCtrl::InsertColumn(int index, const QString& heading, int format, int width)
{
    const int at = (index < 0 || index > static_cast<int>(m_columns.size()))
                       ? static_cast<int>(m_columns.size()) : index;
    if (m_observer)
        m_observer->ColumnInserting(at);
    m_columns.insert(m_columns.begin() + at, Column{heading, format, width});
    if (m_observer)
        m_observer->ColumnInserted();
    return at;
}

void CListCtrl::BeginBulkUpdate()
{
    if (m_observer)
        m_observer->BulkUpdate(true);
}

void CListCtrl::EndBulkUpdate()
{
    if (m_observer)
        m_observer->BulkUpdate(false);
}

void CListCtrl::BeginCellChanges()
{
    if (m_observer)
        m_observer->CellChanges(true);
}

void CListCtrl::EndCellChanges()
{
    if (m_observer)
        m_observer->CellChanges(false);
}
