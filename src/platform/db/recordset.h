#pragma once
// The ADO-like recordset: every row is read when it opens (client-side static
// cursor), fields by name (case-insensitive, first match) or by index, and
// writes back to one base table for recordsets opened with a lock type other
// than read-only. Failures raise VbError with the ADO number; the connection's
// Errors hold the server's errors.

#include "platform/db/ado.h"
#include "platform/db/result_set.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace platform::db {

class Connection;
struct ConnectionCore;
class Recordset;

class Field {
public:
    QString Name() const;
    int Type() const;
    int DefinedSize() const;
    int NumericScale() const;
    // Value in the current row; raises 3021 at BOF/EOF.
    Variant Value() const;
    // Assignment: starts an edit of the current row, or fills the row being added.
    void setValue(const Variant& v);
    Field& operator=(const Variant& v) { setValue(v); return *this; }

private:
    friend class Recordset;
    Field(Recordset* rs, int index) : rs_(rs), index_(index) {}
    Recordset* rs_;
    int index_;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void Open(const QString& source, Connection& connection, int cursorType = ado::adOpenForwardOnly,
              int lockType = ado::adLockReadOnly, int options = ado::adCmdText);
    void Close();   // 3704 when closed, 3219 with a pending AddNew or edit
    int State() const { return open_ ? ado::adStateOpen : ado::adStateClosed; }

    // ADO's EOF and BOF (EOF is a C macro, hence the spelling).
    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    long RecordCount() const;
    long AbsolutePosition() const;
    void setAbsolutePosition(long position);

    int FieldCount() const;
    Field& Fields(int index);
    // Raises 3265 when no field has that name.
    Field& Fields(const QString& name);
    Field& operator[](const QString& name) { return Fields(name); }
    // -1 when no field has that name.
    int fieldIndex(const QString& name) const;

    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    int EditMode() const { return editMode_; }

    int CursorType() const { return cursorType_; }
    int LockType() const { return lockType_; }
    QString Source() const { return source_; }

    // Used by the connection to hand over rows it already read.
    void attach(std::shared_ptr<ConnectionCore> core, SharedRows rows, const QString& source, int cursorType,
                int lockType);

private:
    friend class Field;
    void requireOpen() const;
    void requireRow() const;
    void flushPending();
    [[noreturn]] void raiseFromConnection();
    [[noreturn]] static void raiseFromConnection_(const std::shared_ptr<ConnectionCore>& core);

    std::shared_ptr<ConnectionCore> core_;
    // The rows may be shared with the provider's memory of answers: read through d(),
    // written through data_.own().
    const ResultSet& d() const;
    SharedRows data_;
    std::vector<Field> fields_;
    // Wide rows (SELECT * of a master) are read field by field by name, many times a row:
    // each folded name to its first column, made on the first such look-up.
    mutable QHash<QString, int> byFoldedName_;
    long pos_ = 0;                      // 0-based; -1 = BOF, size = EOF
    bool open_ = false;
    int cursorType_ = ado::adOpenForwardOnly;
    int lockType_ = ado::adLockReadOnly;
    QString source_;
    int editMode_ = ado::adEditNone;
    std::vector<Variant> editBuffer_;
    std::vector<bool> editTouched_;
};

} // namespace platform::db
