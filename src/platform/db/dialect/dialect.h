#pragma once
// The SQL Server dialect on SQLite: pure text semantics, no sqlite3 calls.
//
// The system writes every statement in T-SQL. The SQLite provider hands each text
// to translate() and runs the resulting steps; it registers the pure functions and
// collations below with SQLite so that the translated texts keep SQL Server's
// meaning (text comparison, dates, conversions, errors).
//
// Values crossing the SQLite boundary are `Value`: NULL, a 64-bit integer, a double
// or a text (blobs never reach these functions). Pure functions signal a SQL Server
// error by throwing TsqlError; the provider turns it into sqlite3_result_error with
// encodeFunctionError() and maps it back with decodeFunctionError().

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace platform::db::dialect {

// ---------------------------------------------------------------- values, errors

using Value = std::variant<std::monostate, std::int64_t, double, QString>;   // monostate = NULL
inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// A SQL Server error: native number (102, 156, 207, 208, 220, 241, 242, 245, 448, 544,
// 1010, 1033, 2812, 3728, 8114, 8115, 8152, 50000 …), SQL state and Spanish description.
struct Error {
    int native = 0;
    QString sqlState;
    QString description;
};
// The error with the SQL state SQL Server gives that native number.
Error makeError(int native, const QString& description);
QString sqlStateFor(int native);
// Standard Spanish descriptions, with the argument where the message has one.
Error syntaxError(const QString& nearToken);                 // 102 "Sintaxis incorrecta cerca de '…'."
Error keywordSyntaxError(const QString& keyword);            // 156
Error unknownObject(const QString& name);                    // 208
Error unknownColumn(const QString& name);                    // 207
Error notSupported(const QString& construct, const QString& statement);   // 50000 "Sentencia no soportada por el motor embebido (…): …"
Error conversionToInt(const QString& text);                  // 245
Error conversionToNumeric();                                 // 8114
Error truncation();                                          // 8152
Error notADate();                                            // 241
Error dateOutOfRange();                                      // 242
// A value outside the range of the type it is converted to (a column's on writes, CONVERT's):
Error arithmeticOverflow(const QString& typeName);           // 8115 "… al convertir expression al tipo de datos int."
Error integerOverflow(const QString& typeName, std::int64_t value);   // 220 "… para el tipo de datos tinyint, valor = 300."

class TsqlError : public std::exception {
public:
    explicit TsqlError(Error e) : error_(std::move(e)), what_(error_.description.toStdString()) {}
    const Error& error() const noexcept { return error_; }
    const char* what() const noexcept override { return what_.c_str(); }
private:
    Error error_;
    std::string what_;
};

// "TSQL<native>|<sqlstate>|<description>": the message a registered function sets
// with sqlite3_result_error, read back by the provider.
QString encodeFunctionError(const Error& e);
std::optional<Error> decodeFunctionError(const QString& sqliteMessage);

// ---------------------------------------------------------------- catalogue

enum class BaseType {
    Unknown,
    VarChar, NVarChar,      // length n, or -1 for (max)
    Text, NText,            // text / ntext (no length)
    Int, SmallInt, TinyInt, BigInt,
    Bit,
    Money, SmallMoney, Decimal,   // Decimal carries precision/scale (numeric too)
    Float, Real,
    DateTime, SmallDateTime,
    UniqueIdentifier,
    Binary,                 // varbinary(max), image
};

struct ColumnType {
    BaseType base = BaseType::Unknown;
    int length = -1;        // varchar/nvarchar: n, -1 for max
    int precision = 0;      // decimal
    int scale = 0;          // decimal; money 4
    bool identity = false;
    bool nullable = true;
    bool hasDefault = false;

    bool isText() const;            // varchar/nvarchar/text/ntext/uniqueidentifier
    bool isNumber() const;          // int family, bit, money, decimal, float, real
    bool isDate() const;
    bool isMoneyLike() const;       // money, smallmoney, decimal: rounded to moneyScale()
    int moneyScale() const;         // 4 for money, scale for decimal
    int adoType() const;            // ADO DataTypeEnum: 200/202/201/203/3/2/17/20/11/6/131/5/4/135/72/205
    QString sqlServerName() const;  // "varchar(25)", "money", "decimal(18,4)", "int" …
};
// "varchar(25)", "NVARCHAR(MAX)", "money", "decimal(18, 2)", "datetime" … (case-insensitive).
std::optional<ColumnType> parseTypeName(QStringView text);

struct Column {
    QString name;
    ColumnType type;
};

struct Constraint {
    enum class Kind { PrimaryKey, Unique, ForeignKey, Check, Default };
    Kind kind = Kind::PrimaryKey;
    QString name;           // PK_…, UQ_…, FK_…, CK_…, DF_…
    QStringList columns;    // in declaration order
    QString refTable;       // ForeignKey
    QStringList refColumns; // ForeignKey
};

struct TableInfo {
    QString name;                 // as stored
    bool isView = false;
    QString synonymOf;            // SS_ view over a base table: that table's name; empty otherwise
    QList<Column> columns;        // schema order
    QList<Constraint> constraints;

    const Column* column(QStringView name) const;   // case-insensitive
    int columnIndex(QStringView name) const;        // -1 when absent
    int identityIndex() const;                      // -1 when none
    // The PK/UQ constraint over exactly these columns (any order, case-insensitive); empty when none.
    QString keyConstraintFor(const QStringList& cols) const;
};

// Implemented by the provider from the SQLite schema; the tests use an in-memory fake.
class Catalogue {
public:
    virtual ~Catalogue() = default;
    // Case-insensitive lookup of a table or view; nullptr when absent.
    virtual const TableInfo* find(QStringView name) const = 0;
};

// Reads a table back from the CREATE TABLE text that translateSchemaBatch wrote
// (sqlite_schema.sql, also after SQLite appended ADD COLUMN definitions): SQL Server
// declared types, identity (INTEGER PRIMARY KEY AUTOINCREMENT), nullability, defaults,
// constraint names. varchar(max)/nvarchar(max) are declared text/ntext there (SQLite
// type names take no "max"): same ADO types. With an identity column the declared key
// is stored as UNIQUE named PK_…: it reads back as a PrimaryKey constraint.
// nullopt when the text is not a CREATE TABLE.
std::optional<TableInfo> parseCreateTable(const QString& sqliteCreateText);
// The base table of a view text "CREATE VIEW [dbo.]SS_X AS SELECT * FROM [dbo.]X":
// empty unless the view is exactly such a synonym.
QString synonymBase(const QString& createViewText);

// ---------------------------------------------------------------- translated batch

struct ResultColumn {
    QString name;
    ColumnType type;        // Unknown when the layer cannot tell; DateTime for getdate()/MAX(fecha)…
};

enum class StepKind {
    Sql,              // sql runs as one SQLite statement
    BeginTran,        // BEGIN TRAN[SACTION]
    CommitTran,       // COMMIT [TRAN[SACTION]]
    RollbackTran,     // ROLLBACK [TRAN[SACTION]]
    If,               // sql = "SELECT CASE WHEN <cond> THEN 1 ELSE 0 END"; branches[0] then, branches[1] else (optional)
    ProcCall,         // procName + procArgs
    NoOp,             // SET NOCOUNT / QUOTED_IDENTIFIER ON / ANSI_NULLS ON / DATEFORMAT dmy
    DropConstraint,   // table + constraint: the provider rebuilds the table (3728/3727 when absent)
    AddColumn,        // sql = SQLite "ALTER TABLE t ADD COLUMN …"; table; notNullWithoutDefault for 4901
    RaiseError,       // error raised when the step is reached, as if its statement failed with it: a literal that
                      // fails conversion (241/242/245/8114: batch-aborting) or an explicit identity value (544:
                      // statement-level, 3621 follows)
};

// A literal of the batch text that the statement's SQLite text holds as the parameter ?number
// (auto-parameterisation): its value is bound, settled as the translation settles it.
struct LiteralUse {
    enum class Kind {
        Verbatim,   // the literal's own value
        Coerce,     // assigned to a column: coerceToColumn(value, type); 8152 leaves the value for the CHECK
        Date,       // bound to a DATETIME column: parseDateText(value)
    };
    Kind kind = Kind::Verbatim;
    int slot = -1;          // the literal's number in the batch (String and Number tokens in order)
    int number = 0;         // ?number in the step's sql; 0 when it is not there
    ColumnType type;        // Coerce
    bool negate = false;    // Coerce of "- number"
};

struct Step {
    StepKind kind = StepKind::Sql;
    QString sql;                    // SQLite text (Sql, If, AddColumn)
    QString source;                 // the T-SQL statement as written (for messages)
    bool returnsRows = false;       // SELECT
    bool isDdl = false;             // CREATE/ALTER/DROP: refresh the catalogue afterwards
    QList<ResultColumn> columns;    // SELECT, and CREATE VIEW (types to keep in tsql_view_columns): one entry per
                                    // result column, '*' expanded from the catalogue
    bool columnsComplete = false;   // true when `columns` covers every result column in order

    QString table;                  // DML target (base table after SS_ resolution), DDL table
    QString constraint;             // DropConstraint
    bool notNullWithoutDefault = false;   // AddColumn

    // A SELECT over exactly one table (no join, DISTINCT, GROUP BY, UNION, aggregate):
    // updatableTable is its base table (SS_ resolved) and updatableSql the same SELECT
    // over that base table with "rowid AS tsql_rowid" as the last column, for
    // updatable recordsets. Empty otherwise.
    QString updatableTable;
    QString updatableSql;

    QString procName;               // ProcCall, as written (case kept)
    QList<Value> procArgs;          // literal values; date parameters of known emulations as canonical date texts

    Error error;                    // RaiseError
    std::vector<Step> branches;     // If: [then] or [then, else]

    // Parameterised translation only: the literals lifted to parameters, in the order the
    // translation settles them (the first that fails is the statement's error), and the
    // tokens that begin and end the statement in the batch text.
    std::vector<LiteralUse> params;
    int firstToken = -1;
    int endToken = -1;
};

struct Batch {
    std::vector<Step> steps;
    std::optional<Error> error;     // compile error: nothing runs, steps empty
    bool ok() const { return !error.has_value(); }
};

// Translates a whole batch. Any compile error (102, 105, 156, 207 for a column the layer
// itself resolves, 208, 448, 1033, 50000 refusals) gives a Batch with that error and no
// steps. Unknown procedures (2812) are the provider's: it knows its system procedures and
// asks the registry of embedded_procedures.h for the rest.
// Names unknown to SQLite in other positions come back from sqlite3_prepare ("no such
// column" → 207). Literals are converted at translation; expressions bound to typed
// columns are wrapped in tsql_assign/tsql_datetime.
Batch translate(const QString& text, const Catalogue& catalogue);

// ---------------------------------------------------------------- auto-parameterisation
//
// Save batches come once with each voucher's values, and the next voucher, with one line
// more, is a batch never seen before made of statements seen many times. Like SQL Server's
// simple parameterisation, the provider keys translations by each statement's shape (its
// tokens with the literals' values left out) and runs literals as bound parameters, so a
// batch made of known statements reuses their translations and prepared statements,
// whatever their number and order. Only literals whose value the translation uses in one
// known way are lifted: values of INSERT … VALUES and UPDATE … SET (coerced to the column),
// operands of comparisons in INSERT/UPDATE/DELETE and SELECT (as written, or read as dates
// against DATETIME columns). Every other literal stays in the text, and a reused
// translation requires the same values there.

struct Shape {
    struct Literal {
        qsizetype pos = 0;
        qsizetype len = 0;
        bool string = false;
        bool national = false;
        char16_t cls = 0;
    };
    QString key;                        // kinds and texts of the tokens, literals by class only
    std::vector<qsizetype> tokenPos;    // where each token starts
    std::vector<qsizetype> keyPos;      // where each token's part of the key starts, then the key's end
    std::vector<Literal> literals;      // String and Number tokens, in order (their slots)
};
// False when the text does not tokenize (translate() reports the error).
bool shapeOf(const QString& text, Shape& out);

// One statement of a batch as translate() takes it (an IF with the statements it runs is
// one): its tokens and the slots of its literals.
struct ShapeStatement {
    int firstToken = 0;
    int endToken = 0;       // one past its last token
    int firstSlot = 0;
    int endSlot = 0;
};
// One per step of the batch's translation. False when the text does not split (a stray
// GO, an IF or ELSE without its statement): translate() reports the error.
bool statementsOf(const Shape& shape, std::vector<ShapeStatement>& out);

// translate() with literals lifted as described above; the steps carry the literals they
// lift and their tokens.
Batch translateParameterised(const QString& text, const Catalogue& catalogue);

struct RecognisedBatch;

// Parameterised translations of statements, by statement shape. Valid while the catalogue
// they were made against holds: the provider clears them whenever it reads it again.
class StatementTranslations {
public:
    StatementTranslations();
    ~StatementTranslations();
    StatementTranslations(const StatementTranslations&) = delete;
    StatementTranslations& operator=(const StatementTranslations&) = delete;

    enum class Result {
        Recognised,         // made of known statements, each written as one seen before
        Reused,             // made of known statements
        Translated,         // translated; its statements are known from now on
        NotParameterised,   // the text does not split into statements: translate() says why
    };
    // What translateParameterised(text) gives, and in shape the literals bindLiterals reads
    // (of a recognised text, only those). A batch whose statements are each written as one
    // seen before is recognised in its text without scanning it; one made of known
    // statements written otherwise, from its shape.
    // tryForms false: the caller has just found that recognise() does not take it.
    Result translate(const QString& text, const Catalogue& catalogue, Batch& out, Shape& shape, bool tryForms = true);

    // A batch whose statements are each written as one seen before, as the known translations
    // it is made of, shared rather than copied: what translate() would give as Recognised,
    // with the literals in shape. False when it is not such a batch (translate() then says
    // what it is).
    bool recognise(const QString& text, RecognisedBatch& out, Shape& shape);

    // The translation of `text` made of known statements, with its own sources, tokens and
    // slots: what translateParameterised(text) gives. False when one of its statements is
    // not known, or is known with other values in the literals left in its text.
    bool reuse(const QString& text, const Shape& shape, const std::vector<ShapeStatement>& statements, Batch& out) const;
    // Keeps the statements of translateParameterised(text) whose translation holds wherever
    // their shape comes back with the same fixed literals.
    void keep(const Batch& translated, const QString& text, const Shape& shape,
              const std::vector<ShapeStatement>& statements);
    void clear();
    size_t size() const;

    // Internal to the dialect.
    struct Known;
    struct Table;

private:
    std::unique_ptr<Table> table_;
};

// One statement of a recognised batch: the known translation it shares (its tokens and
// slots counted from the statement's first, no source) and where it stands in the batch.
struct RecognisedStatement {
    const Step* step = nullptr;
    int firstToken = 0;
    int firstSlot = 0;
    qsizetype begin = 0;        // its source in the batch text, up to the token after it
    qsizetype end = 0;
};
struct RecognisedBatch {
    std::vector<RecognisedStatement> statements;
    // The translations the statements point into, kept for as long as the batch runs (a
    // statement of it may change what the provider knows).
    std::vector<std::shared_ptr<const void>> held;
};
// The step of a recognised statement exactly as translateParameterised(text) writes it:
// slots and tokens of the batch, its source. Only for what needs it (messages of a failure).
Step stepOf(const RecognisedStatement& s, const QString& text);

struct BoundValue {
    Value value;
    // A text value's UTF-8 in Bindings::utf8, from here for utf8Size bytes; -1 for others.
    // A NUL follows it there; utf8Terminated when it is the first (the text holds none).
    qsizetype utf8At = -1;
    int utf8Size = 0;
    // value is a number's text that SQLite must read as it reads that literal (a decimal
    // that is not exact in binary: SQLite's own conversion gives the stored value).
    // (The flags last: a save binds thousands of these, and padding between the fields would
    // make each a word longer.)
    bool sqliteReal = false;
    bool utf8Terminated = false;
};
struct Bindings {
    std::vector<BoundValue> values;             // per slot
    std::vector<std::optional<Error>> errors;   // per slot: the error its conversion raises (empty: none)
    // The text values once more in UTF-8, one after the other: SQLite binds them where they
    // are, for as long as the bindings live, instead of copying each one.
    QByteArray utf8;
};
// The values of `text`'s lifted literals as the batch's steps use them.
Bindings bindLiterals(const Batch& b, const QString& text, const Shape& shape);
// The same for a recognised batch. A text whose UTF-8 is its characters (ASCII, written
// without doubled quotes) is bound from utf8 only: its value is left empty.
Bindings bindLiterals(const RecognisedBatch& b, const QString& text, const Shape& shape);

// The schema files' DDL (one batch between GO lines): CREATE TABLE with SQL Server
// types → SQLite DDL (COLLATE TSQL_CI_AS on text columns, CK_LEN_<t>_<c> checks,
// IDENTITY → INTEGER PRIMARY KEY AUTOINCREMENT with the declared PK kept as a named
// UNIQUE constraint, named constraints kept), CREATE [UNIQUE] [NON]CLUSTERED INDEX,
// CREATE VIEW (steps carry `columns` with the SQL Server types of the view columns:
// the provider stores them in tsql_view_columns), INSERT for demo data (translated as
// by translate), ALTER TABLE … ADD, SET ANSI_NULLS/QUOTED_IDENTIFIER ignored.
// The catalogue must reflect the batches already applied.
Batch translateSchemaBatch(const QString& ddl, const Catalogue& catalogue);
// Splits a schema file into batches at lines holding only GO (any case, blanks around).
QStringList splitSchemaFile(const QString& fileText);

// ---------------------------------------------------------------- pure semantics

// Collation TSQL_CI_AS: trailing U+0020 removed, Unicode simple case folding,
// code-point order, accent-sensitive. <0, 0, >0.
int compareTsqlCiAs(QStringView a, QStringView b);
// Collation Latin1_General_CI_AI: as TSQL_CI_AS after removing diacritics of Latin letters.
int compareLatin1GeneralCiAi(QStringView a, QStringView b);

// T-SQL LIKE: case-insensitive (as TSQL_CI_AS), %, _, [set], [a-c], [^set], optional
// escape character; trailing blanks of value and pattern not significant.
bool tsqlLike(QStringView value, QStringView pattern, std::optional<QChar> escape = std::nullopt);

// Date text (DATEFORMAT dmy) → 'YYYY-MM-DD HH:MM:SS.mmm'. Throws 241 (not a date) / 242 (out of range).
QString parseDateText(QStringView text);
QString canonicalDateTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0);

// Assignment coercion of a value to a column type (bit, int family, money/decimal rounding
// half away from zero, varchar(n) trailing blanks, datetime). Throws 245/8114/8152/241/242,
// and 220/8115 for a number outside the type's range (never stored wrapped or cut).
Value coerceToColumn(const Value& v, const ColumnType& type);

// ---------------------------------------------------------------- registered functions
//
// The provider registers each entry with sqlite3_create_function_v2 (UTF-8,
// SQLITE_DETERMINISTIC when `deterministic`), converting arguments to Value and the
// result back, and catching TsqlError (encodeFunctionError). The provider itself
// registers, under these exact names, the functions that need connection state:
//   getdate()               → canonical date text of the provider's clock (typed DATETIME)
//   tsql_identity()         → @@IDENTITY;  tsql_scope_identity() → SCOPE_IDENTITY() (NULL outside the call)
//   tsql_trancount()        → @@TRANCOUNT; tsql_error() → @@ERROR
//   serverproperty(name)    → productversion = sqlite_version(), productlevel "", edition
//                             "SQLite (motor embebido)", MachineName = host name, else NULL
//   newid()                 → a new GUID text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (upper case)
// and the collations TSQL_CI_AS (compareTsqlCiAs) and Latin1_General_CI_AI (compareLatin1GeneralCiAi).
struct PureFunction {
    const char* name;
    int nArgs;                      // one entry per arity (charindex, like, tsql_convert, tsql_num have two)
    bool deterministic;
    Value (*fn)(std::span<const Value> args);
};
// len(x) · charindex(s,t[,start]) · substring(s,i,n) · like(pattern,value[,escape]) ·
// tsql_convert(type,expr[,style]) · tsql_assign(type,expr) · tsql_datetime(x) ·
// tsql_num(x) · datename(part,d) · year(d)
std::span<const PureFunction> pureFunctions();

// The functions themselves (also what the table above calls).
Value fnLen(const Value& x);                                              // trailing blanks ignored
Value fnCharIndex(const Value& needle, const Value& hay, const Value& start);   // start NULL = 1; case-insensitive
Value fnSubstring(const Value& s, const Value& start, const Value& length);    // T-SQL positions
Value fnLike(const Value& pattern, const Value& value, const Value& escape);    // escape NULL = none; 1010
Value fnConvert(QStringView type, const Value& v, std::optional<int> style);   // styles 103/112/108/120
Value fnDateName(QStringView part, const Value& d);                      // dw: Spanish day names
Value fnYear(const Value& d);
Value fnNum(const Value& v);                                             // text → number, 245
Value fnDateTime(const Value& v);                                        // date texts as parseDateText, also canonical texts and numbers

} // namespace platform::db::dialect
