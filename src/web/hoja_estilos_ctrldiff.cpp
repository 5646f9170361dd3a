/*
 * Keeps a style sheet as one ordered table of text lines and hands it out whole or as two cuts.
 * The cuts are taken by position, not by class name, so the order and number of the entries bind
 * the table to the two functions that slice it. Two entries in the middle belong to neither cut.
 */
#include "web/hoja_estilos_ctrldiff.h"

namespace hoja_ctrldiff {

const QStringList& Lineas()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Adding or removing an entry above .TableRowAbierto means adjusting the numbers in the
    // cuts below; entries after it can be added freely, because the last cut runs to the end.
    static const QStringList lineas = {
        QStringLiteral("/* Control de Diferencias: style sheet */"),
        QStringLiteral("/* Define colores, fuentes y atributos de estilo  */"),
        QStringLiteral("/* Background de página */"),
        QStringLiteral("body { background-color: #FFFFFF }"),
        QStringLiteral("/* Colores de los enlaces */"),
        QStringLiteral("A:active { COLOR: red; text-decoration: none}"),
        QStringLiteral("A:link { COLOR: black; text-decoration: none }"),
        QStringLiteral("A:visited { COLOR: black; text-decoration: none }"),
        QStringLiteral("A {COLOR: black; text-decoration: none }"),
        QStringLiteral("/* Colores generales */"),
        QStringLiteral(".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}"),
        QStringLiteral(".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}"),
        QStringLiteral("/* Colores de tabla */"),
        QStringLiteral(".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }"),
        QStringLiteral(".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}"),
        QStringLiteral(".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}"),
        QStringLiteral(".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}"),
        QStringLiteral(".TableRow{ background: #34cccc; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRow2{ background: #EEEEEE; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowColor { background: #FFFFFF; }"),
        QStringLiteral(".RowHeader { background: #EEEEFF;}"),
        QStringLiteral(".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}"),
        QStringLiteral(".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral("/* Barra de navegación */"),
        QStringLiteral(".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}"),
        QStringLiteral(".BotonDisabled {background-color:#CCCCFF; color:#000000;}"),
    };
    return lineas;
}

QStringList LineasCabecera()
{
    // Indexes 0 to 16, ending with .TableDetalles; the second argument is a length, not an end
    // index.
    return Lineas().mid(0, 17);
}

QStringList LineasPie()
{
    // Starts at index 19, .TableRowAbierto, passing over .TableRow (17) and .TableRow2 (18); with
    // 30 entries this gives 11 lines.
    return Lineas().mid(19);
}

} // namespace hoja_ctrldiff
