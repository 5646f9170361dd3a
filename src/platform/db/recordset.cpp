/*
 * Holds the rows of one read in memory and moves a cursor over them in the manner of ADO. Open has
 * the provider run the text and attach takes over the answer; from then on Fields hands out Field
 * objects that point back to the recordset and read whichever row the cursor is on. Assigned
 * values gather in an edit buffer until Update, called directly or by a move, sends them to the
 * provider and reads the row back. Failures the provider returns go to the connection's error
 * collection and are then thrown as a VbError.
 */
#include "platform/db/recordset.h"

#include "platform/basic/error.h"
#include "platform/basic/igual_sin_caso.h"
#include "platform/basic/number.h"
#include "platform/db/connection.h"
#include "platform/db/dialect/dialect.h"

namespace platform::db {

namespace {

[[noreturn]] void raise(std::int32_t number, const QString& description)
{
    throw VbError(number, description, QStringLiteral("ADODB.Recordset"));
}

[[noreturn]] void raiseClosed()
{
    raise(hr::ObjectClosed, QStringLiteral("No se permite realizar la operación si el objeto está cerrado."));
}

[[noreturn]] void raiseNoRecord()
{
    raise(hr::NoCurrentRecord,
          QStringLiteral("BOF o EOF es True, o el registro actual se eliminó. La operación solicitada requiere un registro actual."));
}

[[noreturn]] void raiseNotAllowed()
{
    raise(hr::NotAllowed, QStringLiteral("No se permite la operación en este contexto."));
}

// A text that a number or date field cannot take is refused when it is assigned (3421),
// as ADO does, before any statement is sent.
bool acceptsText(int type, const QString& text)
{
    // Blank text passes whatever the type, and setValue leaves it unconverted too, so it reaches
    // the provider as the text it is.
    if (text.trimmed().isEmpty())
        return true;
    switch (type) {
    case ado::adSmallInt: case ado::adInteger: case ado::adSingle: case ado::adDouble: case ado::adCurrency:
    case ado::adUnsignedTinyInt: case ado::adBigInt: case ado::adNumeric:
        return number::isNumeric(text);
    case ado::adBoolean:
        return number::isNumeric(text) || text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || text.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
    case ado::adDBTimeStamp:
        // The date parser refuses by throwing; catching it here lets setValue raise the
        // recordset's own wrong-type error instead of a dialect error.
        try {
            dialect::parseDateText(text);
            return true;
        } catch (const dialect::TsqlError&) {
            return false;
        }
    default:
        return true;
    }
}

// Any key found is the answer of a case-insensitive first match.
QHash<QString, int> haceNombres(const std::vector<ColumnInfo>& columns)
{
    QHash<QString, int> out;
    out.reserve(qsizetype(2 * columns.size()));
    // Running backwards makes the first of several equal names win, because insert replaces the
    // entry a later column left. With columns "Id" and "ID", "id" is set to 1 and then to 0.
    for (size_t i = columns.size(); i-- > 0;)
        out.insert(columns[i].name.toCaseFolded(), int(i));
    // The second pass adds each name as spelt, pointing at the first match and not at its own
    // column: "ID" in the example above also gives 0. That is why an exact hit needs no further
    // check.
    for (const auto& c : columns)
        if (!out.contains(c.name))
            out.insert(c.name, out.value(c.name.toCaseFolded(), -1));
    return out;
}

QHash<QString, int> nombresDe(const std::vector<ColumnInfo>& columns)
{
    return haceNombres(columns);
}

// Whether the column name and the name asked for are the same without regard to case, as
// QString::compare(Qt::CaseInsensitive) says. Texts of ASCII characters (nearly every name)
// fold to their lower-case letters; Qt folds any other, since a few fold onto ASCII letters
// (the Kelvin sign, the long s). A name of ASCII characters can only match a column of as
// many characters: no character outside the basic plane folds onto one inside it.
bool mismoNombre(const QString& columna, const QString& nombre, bool nombreAscii)
{
    const qsizetype n = nombre.size();
    if (columna.size() != n)
        return nombreAscii ? false : columna.compare(nombre, Qt::CaseInsensitive) == 0;
    return platform::ascii::igualSinCaso(columna, nombre);
}

bool esAscii(const QString& texto)
{
    const char16_t* c = reinterpret_cast<const char16_t*>(texto.constData());
    for (qsizetype i = 0, n = texto.size(); i < n; ++i)
        if (c[i] >= 0x80)
            return false;
    return true;
}

// The name folded as toCaseFolded() folds it: for an ASCII name (nearly every one) folding
// is making its letters lower-case.
QString plegado(const QString& nombre)
{
    if (!esAscii(nombre))
        return nombre.toCaseFolded();
    const qsizetype n = nombre.size();
    // The buffer starts without contents, so the loop has to write each of its n characters, those
    // that are not capitals included. "IdArt" becomes "idart".
    QString hecho(n, Qt::Uninitialized);
    const char16_t* c = reinterpret_cast<const char16_t*>(nombre.constData());
    char16_t* p = reinterpret_cast<char16_t*>(hecho.data());
    for (qsizetype i = 0; i < n; ++i)
        p[i] = (c[i] >= u'A' && c[i] <= u'Z') ? char16_t(c[i] + 32) : c[i];
    return hecho;
}

} // namespace

// ---- Field ----

QString Field::Name() const { return rs_->d().columns[static_cast<size_t>(index_)].name; }
int Field::Type() const { return rs_->d().columns[static_cast<size_t>(index_)].type; }
int Field::DefinedSize() const { return rs_->d().columns[static_cast<size_t>(index_)].definedSize; }
int Field::NumericScale() const
{
    // A negative scale in the column description is shown to callers as 0.
    const int s = rs_->d().columns[static_cast<size_t>(index_)].scale;
    return s < 0 ? 0 : s;
}

// Looks first in the edit buffer, then in the row. During AddNew a field not yet assigned reads as
// Null and needs no current row; during an edit of an existing row the untouched fields still show
// the stored values.
Variant Field::Value() const
{
    rs_->requireOpen();
    if (rs_->editMode_ != ado::adEditNone && rs_->editTouched_[static_cast<size_t>(index_)])
        return rs_->editBuffer_[static_cast<size_t>(index_)];
    if (rs_->editMode_ == ado::adEditAdd)
        return Variant::null();
    rs_->requireRow();
    return rs_->d().rows[static_cast<size_t>(rs_->pos_)][static_cast<size_t>(index_)];
}

void Field::setValue(const Variant& v)
{
    rs_->requireOpen();
    if (rs_->lockType_ == ado::adLockReadOnly || rs_->d().updateTable.isEmpty())
        raise(hr::NotAllowed, QStringLiteral("El proveedor o el tipo de bloqueo no admite la actualización."));
    // Checked before the edit state is touched, so a refused text neither starts an edit nor
    // replaces a value assigned earlier.
    if (v.isString() && !acceptsText(Type(), v.stringRef()))
        raise(hr::WrongType, QStringLiteral("La aplicación utiliza un valor de tipo incorrecto para la operación actual."));
    Variant value = v;
    // A number text takes the field's type here, read by the one number parser ("1050,5").
    if (v.isString() && !v.stringRef().trimmed().isEmpty()) {
        // Only currency, decimal and floating-point fields convert here. Text for integer, boolean
        // and date fields stays text, and its coercion is left to the provider. If the parser
        // gives nothing, the text is kept as well.
        const int t = Type();
        if (t == ado::adCurrency || t == ado::adNumeric) {
            if (auto c = number::parseCurrency(v.stringRef()))
                value = Variant(*c);
        } else if (t == ado::adDouble || t == ado::adSingle) {
            if (auto d = number::parseDouble(v.stringRef()))
                value = Variant(*d);
        }
    }
    // The first assignment outside an edit opens one on the current row, hence the need for a row.
    // After AddNew the mode is already set and the buffers are sized, so assignment works on an
    // empty recordset too.
    if (rs_->editMode_ == ado::adEditNone) {
        rs_->requireRow();
        rs_->editMode_ = ado::adEditInProgress;
        rs_->editBuffer_.assign(rs_->d().columns.size(), Variant());
        rs_->editTouched_.assign(rs_->d().columns.size(), false);
    }
    rs_->editBuffer_[static_cast<size_t>(index_)] = value;
    rs_->editTouched_[static_cast<size_t>(index_)] = true;
}

// ---- Recordset ----

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

const ResultSet& Recordset::d() const
{
    // One shared empty result stands in while no data is attached, so callers can ask for sizes
    // and columns without testing data_ first.
    static const ResultSet ninguna;
    return data_ ? data_.get() : ninguna;
}

// Puts the recordset in its open state on the first row. The fields are rebuilt because each holds
// a column index of this answer, and the name look-up is emptied so that fieldIndex doesn't use
// that of an earlier one.
void Recordset::attach(std::shared_ptr<ConnectionCore> core, SharedRows rows, const QString& source, int cursorType,
                       int lockType)
{
    core_ = std::move(core);
    data_ = std::move(rows);
    source_ = source;
    cursorType_ = cursorType;
    lockType_ = lockType;
    fields_.clear();
    byFoldedName_.clear();
    // A master's SELECT * has a hundred columns: one allocation for their fields.
    const int columnas = static_cast<int>(d().columns.size());
    fields_.reserve(static_cast<size_t>(columnas));
    for (int i = 0; i < columnas; ++i)
        fields_.push_back(Field(this, i));
    pos_ = 0;
    editMode_ = ado::adEditNone;
    open_ = true;
}

void Recordset::Open(const QString& source, Connection& connection, int cursorType, int lockType, int options)
{
    if (open_)
        raise(hr::ObjectOpen, QStringLiteral("No se permite realizar la operación si el objeto está abierto."));
    auto core = connection.core();
    core->beginStatement();
    if (!core->usable())
        raiseFromConnection_(core);
    const bool updatable = lockType != ado::adLockReadOnly && lockType != ado::adLockUnspecified;
    // A negative option is kept whole: masking would turn -1 into 255.
    const int kind = options < 0 ? options : (options & 0xFF);   // execute options ride in the high bits
    const QString text = kind == ado::adCmdTable ? QStringLiteral("SELECT * FROM ") + source.trimmed() : source;
    ExecOutcome out = kind == ado::adCmdStoredProc ? core->provider->callProcedure(source)
                                                   : core->provider->execute(text, updatable);
    // Reported before the failure test, so that messages of a statement that succeeded also reach
    // the connection.
    core->report(out.errors);
    if (out.failed)
        raiseFromConnection_(core);
    SharedRows rows = out.rows ? std::move(out.rows) : SharedRows(ResultSet{});
    // Only a recordset that asked to write may write back; a remembered answer has no
    // table to write to, so it is not copied for this.
    if (!updatable && !rows.get().updateTable.isEmpty())
        rows.own().updateTable.clear();
    // Client-side cursors are always static, whatever the caller asked for (as in ADO).
    if (core->cursorLocation == ado::adUseClient)
        cursorType = ado::adOpenStatic;
    // Reached only when the statement succeeded; a failed Open leaves the recordset closed and
    // free to be opened again.
    attach(core, std::move(rows), source, cursorType, lockType);
}

// Takes the core as an argument because Open fails before core_ is set. The general error is the
// fallback for a collection that holds nothing to raise.
void Recordset::raiseFromConnection_(const std::shared_ptr<ConnectionCore>& core)
{
    raiseFirstError(core->errors, {},
                    VbError(hr::Fail, QStringLiteral("Error no especificado."), QStringLiteral("ADODB.Recordset")));
}

void Recordset::raiseFromConnection() { raiseFromConnection_(core_); }

void Recordset::requireOpen() const
{
    if (!open_)
        raiseClosed();
}

void Recordset::requireRow() const
{
    // Valid positions run from 0 to the row count less one; -1 stands for BOF and the row count
    // for EOF.
    if (pos_ < 0 || pos_ >= static_cast<long>(d().rows.size()))
        raiseNoRecord();
}

void Recordset::Close()
{
    if (!open_)
        raiseClosed();
    // A pending edit is neither written nor dropped by closing: the caller must call Update or
    // CancelUpdate first.
    if (editMode_ != ado::adEditNone)
        raiseNotAllowed();
    open_ = false;
    data_.reset();
    // Field references handed out earlier end here, since the objects they refer to are destroyed.
    fields_.clear();
    byFoldedName_.clear();
    core_.reset();
}

bool Recordset::Eof() const
{
    requireOpen();
    return pos_ >= static_cast<long>(d().rows.size());
}

bool Recordset::Bof() const
{
    requireOpen();
    return pos_ < 0 || d().rows.empty();
}

// Moves call this before they change pos_, because Update takes the row to write from pos_. If the
// write fails, it throws and the cursor stays where it was.
void Recordset::flushPending()
{
    if (editMode_ != ado::adEditNone)
        Update();
}

void Recordset::MoveFirst()
{
    requireOpen();
    flushPending();
    pos_ = 0;
}

void Recordset::MoveLast()
{
    requireOpen();
    flushPending();
    pos_ = static_cast<long>(d().rows.size()) - 1;
    // Without this an empty recordset would be left at -1, where Eof is false; at 0 both Eof and
    // Bof are true.
    if (d().rows.empty())
        pos_ = 0;
}

void Recordset::MoveNext()
{
    requireOpen();
    if (pos_ >= static_cast<long>(d().rows.size()))
        raiseNoRecord();
    // When the pending edit is an AddNew, Update leaves the cursor on the appended row, so the
    // step below ends at EOF.
    flushPending();
    ++pos_;
}

void Recordset::MovePrevious()
{
    requireOpen();
    if (pos_ < 0)
        raiseNoRecord();
    if (cursorType_ == ado::adOpenForwardOnly)
        raise(hr::NotAllowed, QStringLiteral("El conjunto de filas no admite recuperar hacia atrás."));
    flushPending();
    --pos_;
}

long Recordset::RecordCount() const
{
    requireOpen();
    return static_cast<long>(d().rows.size());
}

long Recordset::AbsolutePosition() const
{
    requireOpen();
    if (d().rows.empty())
        return ado::adPosUnknown;
    if (pos_ < 0)
        return ado::adPosBOF;
    if (pos_ >= static_cast<long>(d().rows.size()))
        return ado::adPosEOF;
    // Positions shown to callers count from 1, so pos_ 0 gives 1; setAbsolutePosition subtracts
    // the 1 again.
    return pos_ + 1;
}

void Recordset::setAbsolutePosition(long position)
{
    requireOpen();
    if (position < 1 || position > static_cast<long>(d().rows.size()))
        raise(hr::NotAllowed, QStringLiteral("Posición no válida."));
    flushPending();
    pos_ = position - 1;
}

int Recordset::FieldCount() const
{
    requireOpen();
    return static_cast<int>(fields_.size());
}

Field& Recordset::Fields(int index)
{
    requireOpen();
    if (index < 0 || index >= static_cast<int>(fields_.size()))
        raise(hr::FieldNotFound,
              QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o número de referencia solicitado."));
    return fields_[static_cast<size_t>(index)];
}

int Recordset::fieldIndex(const QString& name) const
{
    constexpr size_t kIndexed = 12;
    // Narrow answers are scanned name by name without building a table. From twelve columns on a
    // hash is used, and both ways must give the same column: the first that matches regardless of
    // case.
    if (d().columns.size() >= kIndexed) {
        // The statement's own look-up when its provider keeps one, else this recordset's.
        const QHash<QString, int>* nombres = d().names.get();
        if (!nombres) {
            // Built at the first look-up by name and kept until attach or Close. Empty can mean
            // "not built yet" because this branch has at least twelve columns.
            if (byFoldedName_.isEmpty())
                byFoldedName_ = nombresDe(d().columns);
            nombres = &byFoldedName_;
        }
        // A name as the columns spell it needs no folding.
        if (auto it = nombres->constFind(name); it != nombres->constEnd())
            return it.value();
        return nombres->value(plegado(name), -1);
    }
    const auto& columnas = d().columns;
    const bool ascii = esAscii(name);
    for (size_t i = 0; i < columnas.size(); ++i)
        if (mismoNombre(columnas[i].name, name, ascii))
            return static_cast<int>(i);
    return -1;
}

Field& Recordset::Fields(const QString& name)
{
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        raise(hr::FieldNotFound,
              QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o número de referencia solicitado."));
    return fields_[static_cast<size_t>(i)];
}

void Recordset::AddNew()
{
    requireOpen();
    if (lockType_ == ado::adLockReadOnly || d().updateTable.isEmpty())
        raise(hr::NotAllowed, QStringLiteral("El proveedor o el tipo de bloqueo no admite la actualización."));
    // An edit still pending is written first; otherwise the assignments below would discard its
    // values.
    flushPending();
    editMode_ = ado::adEditAdd;
    editBuffer_.assign(d().columns.size(), Variant());
    editTouched_.assign(d().columns.size(), false);
}

void Recordset::CancelUpdate()
{
    requireOpen();
    editMode_ = ado::adEditNone;
    editBuffer_.clear();
    editTouched_.clear();
}

void Recordset::Update()
{
    requireOpen();
    if (editMode_ == ado::adEditNone)
        return;
    std::vector<QString> cols;
    std::vector<Variant> vals;
    for (size_t i = 0; i < d().columns.size(); ++i) {
        if (!editTouched_[i])
            continue;
        const auto& c = d().columns[i];
        // The server knows the table's own column name, which differs from the shown one when the
        // query gives an alias.
        cols.push_back(c.baseColumn.isEmpty() ? c.name : c.baseColumn);
        vals.push_back(editBuffer_[i]);
    }
    if (!core_->usable())
        raiseFromConnection();
    // The mode decides the source of the row id: an insert receives it from the provider, an
    // update takes it from the list kept beside the rows. An AddNew with no field assigned sends
    // empty lists, which rowInsertText writes as DEFAULT VALUES.
    const bool adding = editMode_ == ado::adEditAdd;
    std::int64_t rowid = 0;
    if (!adding) {
        requireRow();
        rowid = d().rowids[static_cast<size_t>(pos_)];
    }
    Outcome written = adding ? core_->provider->insertRow(d().updateTable, cols, vals, rowid)
                             : core_->provider->updateRow(d().updateTable, rowid, cols, vals);
    // The row is read back so defaults, identities and coerced values show as stored.
    std::vector<Variant> row;
    if (!written.failed)
        written.add(core_->provider->rereadRow(d().updateTable, rowid, d().columns, row));
    // Throwing here leaves the edit mode and buffers as they were, so the values remain readable
    // and CancelUpdate can drop them.
    if (written.failed) {
        core_->report(written.errors);
        raiseFromConnection();
    }
    if (adding) {
        // rows and rowids are parallel lists and must grow together. The new row goes last
        // whatever the order of the query: after three rows it gets pos_ 3, and AbsolutePosition
        // gives 4.
        ResultSet& own = data_.own();
        own.rows.push_back(std::move(row));
        own.rowids.push_back(rowid);
        pos_ = static_cast<long>(own.rows.size()) - 1;
    } else {
        data_.own().rows[static_cast<size_t>(pos_)] = std::move(row);
    }
    core_->report(written.errors);
    editMode_ = ado::adEditNone;
    editBuffer_.clear();
    editTouched_.clear();
}

void Recordset::Delete()
{
    requireOpen();
    if (lockType_ == ado::adLockReadOnly || d().updateTable.isEmpty())
        raise(hr::NotAllowed, QStringLiteral("El proveedor o el tipo de bloqueo no admite la actualización."));
    // A row being added exists only in the buffer, so deleting it just cancels the edit and sends
    // nothing.
    if (editMode_ == ado::adEditAdd) {
        CancelUpdate();
        return;
    }
    requireRow();
    if (!core_->usable())
        raiseFromConnection();
    const Outcome deleted = core_->provider->deleteRow(d().updateTable, d().rowids[static_cast<size_t>(pos_)]);
    if (deleted.failed) {
        core_->report(deleted.errors);
        raiseFromConnection();
    }
    // Values assigned to the deleted row are dropped unwritten. Clearing the mode is enough, since
    // the buffers are read only during an edit and are filled afresh when one starts.
    editMode_ = ado::adEditNone;
    ResultSet& own = data_.own();
    own.rows.erase(own.rows.begin() + pos_);
    own.rowids.erase(own.rowids.begin() + pos_);
    // With rows A, B and C, deleting B at 1 leaves pos_ at 0, and MoveNext goes to 1, now C.
    // Deleting A leaves -1, from which MoveNext goes to 0, now B.
    --pos_;   // the next MoveNext lands on the row after the deleted one, as in ADO
}

// Gives code outside the same look-up that fieldIndex builds for itself. The two must follow the
// same rules, because fieldIndex searches a result's own names and its own table in the same way.
ColumnNames columnNamesOf(const std::vector<ColumnInfo>& columns)
{
    return haceNombres(columns);
}

} // namespace platform::db
