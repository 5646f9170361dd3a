#pragma once
// A text collected piece by piece. The buffer is longer than the text and grows
// by whole chunks, so a long run of small additions copies the text once per
// chunk instead of once per addition; pieces are inserted and removed in place.
// Counts, indices and positions are UTF-16 code units.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>

class cStringBuilder {
public:
    std::int32_t Length() const { return used_; }
    std::int32_t Capacity() const { return capacity_; }
    std::int32_t ChunkSize() const { return chunk_; }
    // Takes effect at the next growth. Below 1 raises 5 and keeps the chunk size
    // (growth needs at least one character per step); one too large to count in
    // bytes raises 6.
    void ChunkSize(std::int32_t characters);

    QString toString() const;
    // An empty text releases the buffer as Clear does; otherwise the buffer keeps
    // its capacity when it is large enough.
    void TheString(QStringView text);
    void Clear();

    void Append(QStringView text);
    void AppendByVal(QString text) { Append(text); }
    void AppendNL(QStringView text);
    // Before the character at the 0-based index; 0 … Length, else error 9.
    void Insert(std::int32_t index, QStringView text);
    void InsertByVal(std::int32_t index, QString text) { Insert(index, text); }
    // count characters from the 0-based index; both within 0 … Length, else error 9.
    void Remove(std::int32_t index, std::int32_t count);

    // 1-based position of the first occurrence from start (0 or below: the first
    // character), 0 when there is none; mode 0 compares exactly, 1 without regard
    // to case, any other raises 5. Only the built text is searched, never the spare
    // part of the buffer.
    std::int32_t Find(QStringView search, std::int32_t start = 0, std::int32_t mode = 0) const;

    // Leaves at most one chunk of spare buffer.
    void HeapMinimize();

private:
    // The buffer's room for needed characters, grown by whole chunks.
    void grow(std::int64_t needed);
    void reallocate(std::int32_t capacity);

    std::unique_ptr<char16_t[]> buffer_;
    std::int32_t used_ = 0;
    std::int32_t capacity_ = 0;
    std::int32_t chunk_ = 8192;
};
