#pragma once
// The original's text functions on QString: positions are 1-based and count
// characters (UTF-16 units, as the original's strings), invalid arguments raise
// error 5 as the original does, so code carried over keeps its arithmetic.

#include <QChar>
#include <QString>

namespace platform::vb {

// vbBinaryCompare / vbTextCompare: exact code units, or without regard to case.
enum class Compare { Binary = 0, Text = 1 };

int Len(const QString& s);
QString Left(const QString& s, int length);                   // length < 0 raises 5
QString Right(const QString& s, int length);                  // length < 0 raises 5
QString Mid(const QString& s, int start);                     // start < 1 raises 5
QString Mid(const QString& s, int start, int length);         // start < 1 or length < 0 raises 5

// Position of sought in s from start, 0 when absent. start < 1 raises 5; an empty
// s gives 0, an empty sought gives start (0 when start is past the end).
int InStr(const QString& s, const QString& sought, Compare compare = Compare::Binary);
int InStr(int start, const QString& s, const QString& sought, Compare compare = Compare::Binary);
// Last occurrence that lies wholly within the first start characters; start -1 is
// the whole text, 0 or below -1 raises 5.
int InStrRev(const QString& s, const QString& sought, int start = -1, Compare compare = Compare::Binary);

// Only the blank U+0020 is trimmed: tabs and line breaks stay, as in the original.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);

QString UCase(const QString& s);
QString LCase(const QString& s);

// -1, 0 or 1.
int StrComp(const QString& a, const QString& b, Compare compare = Compare::Binary);
// Equality without regard to case (StrComp(a, b, vbTextCompare) = 0).
bool sameText(const QString& a, const QString& b);

// Every occurrence, exact case; an empty find leaves the text as it is.
QString Replace(const QString& s, const QString& find, const QString& replaceWith);

QString Space(int count);                                     // count < 0 raises 5
QString String(int count, QChar ch);                          // count < 0 raises 5

// Through the cp1252 code page: Chr(128) is "€", Chr(255) is "ÿ"; a code outside
// 0..255 raises 5. Asc of "" raises 5; a character cp1252 cannot hold gives 63 ("?").
QString Chr(int code);
int Asc(const QString& s);

// vbCr and vbCrLf: the line ends messages and batches of statements are joined with.
inline const QString vbCr = QStringLiteral("\r");
inline const QString vbCrLf = QStringLiteral("\r\n");

// The original's Val: blanks, tabs and line feeds anywhere are skipped; reads an
// optional sign, digits with "." as the only decimal point, an exponent (E or D),
// or a &H / &O number, and stops at the first other character. 0 when there is no
// number. A value beyond double range raises 6.
double Val(const QString& s);

// Whether the text is a number under the terminal's one number rule.
bool IsNumeric(const QString& s);

// Not empty and every character a digit 0-9: a code or a label made of digits alone,
// with no sign, blank or decimal point that IsNumeric would let through.
bool onlyDigits(const QString& s);

} // namespace platform::vb
