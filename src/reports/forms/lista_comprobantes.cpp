/*
 * Lays out, fills, sorts and reads back a flat list of voucher rows. The constructor paints one
 * picture per name, Encolumnar records the natural column widths, and agregaFilas appends rows and
 * refits those widths to the list. Header clicks go to ColumnClick, which has pending rows read
 * before it sorts. filasElegibles and filaSeleccionada both follow the order on screen, so an
 * index from one fits the other until the list is sorted or changed.
 */
#include "reports/forms/lista_comprobantes.h"

#include <QFontMetrics>
#include <algorithm>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

// A small picture for each name of the list: a coloured tile with the name's
// first letters, so each kind of voucher is told apart at a glance.
QIcon imagenDeEtiqueta(const QString& etiqueta)
{
    // Keys are in lower case because the lookup lowers the name first; an unlisted name gets the
    // grey of "generico".
    static const QHash<QString, QColor> colores{
        {QStringLiteral("pr"), QColor(0x2e, 0x7d, 0x32)},      {QStringLiteral("anulado"), QColor(0xc6, 0x28, 0x28)},
        {QStringLiteral("aprobado"), QColor(0x00, 0x89, 0x7b)}, {QStringLiteral("fc"), QColor(0x15, 0x65, 0xc0)},
        {QStringLiteral("nc"), QColor(0x6a, 0x1b, 0x9a)},      {QStringLiteral("nd"), QColor(0xef, 0x6c, 0x00)},
        {QStringLiteral("ot"), QColor(0x5d, 0x40, 0x37)},      {QStringLiteral("generico"), QColor(0x61, 0x61, 0x61)},
        {QStringLiteral("t3"), QColor(0x45, 0x5a, 0x64)},      {QStringLiteral("oc"), QColor(0x28, 0x35, 0x93)},
        {QStringLiteral("ocg"), QColor(0xf9, 0xa8, 0x25)},     {QStringLiteral("bono"), QColor(0xad, 0x14, 0x57)},
    };
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(colores.value(etiqueta.toLower(), QColor(0x61, 0x61, 0x61)));
    pintor.setPen(Qt::NoPen);
    pintor.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont letra = pintor.font();
    letra.setPixelSize(etiqueta.size() > 1 ? 7 : 9);
    letra.setBold(true);
    pintor.setFont(letra);
    pintor.setPen(Qt::white);
    // Three names have a sign of their own and the rest show their first two characters. "oc" and
    // "ocg" therefore carry the same letters and differ by colour alone.
    const QString texto = etiqueta.compare(QStringLiteral("Anulado"), Qt::CaseInsensitive) == 0   ? QStringLiteral("X")
                          : etiqueta.compare(QStringLiteral("Aprobado"), Qt::CaseInsensitive) == 0 ? QStringLiteral("OK")
                          : etiqueta.compare(QStringLiteral("Generico"), Qt::CaseInsensitive) == 0 ? QStringLiteral("?")
                                                                                                     : etiqueta.left(2);
    pintor.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, texto);
    return QIcon(p);
}

} // namespace

ListaComprobantes::ListaComprobantes(const QStringList& etiquetas, QWidget* parent)
    : QTreeWidget(parent), etiquetas_(etiquetas)
{
    setObjectName(QStringLiteral("ListView1"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own sorting stays off, so new rows keep their arrival order until reordena is called.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    // A stretched last section would override the width ajustaAnchos gives that column.
    header()->setStretchLastSection(false);
    for (const QString& e : etiquetas_)
        imagenes_.push_back(imagenDeEtiqueta(e));
    connect(header(), &QHeaderView::sectionClicked, this, &ListaComprobantes::ColumnClick);
}

QIcon ListaComprobantes::imagen(int indice) const
{
    // Indexes start at 1: index 1 is imagenes_[0]. Zero or an index past the end gives an empty
    // icon.
    return indice >= 1 && indice <= int(imagenes_.size()) ? imagenes_[std::size_t(indice - 1)] : QIcon();
}

void ListaComprobantes::Encolumnar(const std::vector<consultas::Columna>& columnas)
{
    QStringList titulos;
    for (const auto& c : columnas)
        titulos << c.titulo;
    setColumnCount(int(columnas.size()));
    setHeaderLabels(titulos);
    const QFontMetrics m(font());
    // A column laid with 13 is as wide as thirteen "X" in the list's font.
    anchosNaturales_.clear();
    for (const auto& c : columnas)
        anchosNaturales_.push_back(m.horizontalAdvance(QString(c.equis, u'X')));
    ajustaAnchos();
}

namespace {

// The columns a cashier reads whole to tell one voucher from another.
bool tituloSeLeeEntero(const QString& titulo)
{
    return titulo.compare(QLatin1String("COMPROBANTE"), Qt::CaseInsensitive) == 0
           || titulo.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0;
}

// Free text, still told apart by its first words: these give their width first.
bool tituloCedeAncho(const QString& titulo)
{
    return titulo.compare(QLatin1String("NOMBRE"), Qt::CaseInsensitive) == 0
           || titulo.compare(QLatin1String("Referencia"), Qt::CaseInsensitive) == 0
           || titulo.compare(QLatin1String("CONCEPTO"), Qt::CaseInsensitive) == 0;
}

} // namespace

void ListaComprobantes::ajustaAnchos()
{
    const int n = columnCount();
    // True before Encolumnar has run: a new tree widget has one column while no natural width is
    // recorded.
    if (n != int(anchosNaturales_.size()))
        return;
    // Each fit starts again from the natural widths, so shrinking does not build up as pages of
    // rows arrive.
    std::vector<int> anchos = anchosNaturales_;
    std::vector<bool> entera(std::size_t(n), false), cede(std::size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const QString titulo = headerItem()->text(i);
        entera[std::size_t(i)] = tituloSeLeeEntero(titulo);
        cede[std::size_t(i)] = tituloCedeAncho(titulo);
        // The voucher's number and date as wide as they are written: cut, they
        // cannot be read.
        if (entera[std::size_t(i)])
            anchos[std::size_t(i)] = std::max(header()->sectionSizeHint(i), sizeHintForColumn(i));
    }
    // The columns never run past the list's edge, where a cashier would have
    // to scroll sideways to see the amount: the name and reference give way
    // first, down to their title; then the other columns keep their proportions.
    const int visible = width() - 2 * frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int total = 0;
    for (int a : anchos)
        total += a;
    // The visible width already sets aside room for a vertical scroll bar, shown or not. A list
    // with no usable width yet is not shrunk.
    int exceso = visible > 0 ? total - visible : 0;
    if (exceso > 0) {
        int cedible = 0;
        for (int i = 0; i < n; ++i)
            if (cede[std::size_t(i)])
                cedible += std::max(0, anchos[std::size_t(i)] - header()->sectionSizeHint(i));
        if (cedible > 0) {
            // Each yielding column gives in proportion to what it has beyond its title. With 90
            // and 30 to spare and an excess of 60, cedible is 120 and the columns lose 45 and 15.
            const int quita = std::min(exceso, cedible);
            for (int i = 0; i < n; ++i) {
                if (!cede[std::size_t(i)])
                    continue;
                const int propio = std::max(0, anchos[std::size_t(i)] - header()->sectionSizeHint(i));
                // The product is taken in 64 bits so it cannot overflow. Division rounds down, so
                // a few pixels of excess may remain for the next step.
                const int menos = int(qint64(propio) * quita / cedible);
                anchos[std::size_t(i)] -= menos;
                exceso -= menos;
            }
        }
    }
    // Whatever excess is left comes from every column not read whole, including those that already
    // gave width.
    if (exceso > 0) {
        int resto = 0;
        for (int i = 0; i < n; ++i)
            if (!entera[std::size_t(i)])
                resto += anchos[std::size_t(i)];
        // With resto 400 and exceso 100 the scale is 0.75, so a column of 200 becomes 150. When
        // resto does not exceed exceso the scale is 0, which also avoids dividing by zero.
        const double escala = resto > exceso ? double(resto - exceso) / resto : 0.0;
        for (int i = 0; i < n; ++i)
            if (!entera[std::size_t(i)])
                anchos[std::size_t(i)] = int(anchos[std::size_t(i)] * escala);
    }
    for (int i = 0; i < n; ++i)
        setColumnWidth(i, anchos[std::size_t(i)]);
}

// Does not sort: after adding rows to a list already ordered by a click, the caller runs reordena.
void ListaComprobantes::agregaFilas(const std::vector<consultas::FilaConsulta>& filas)
{
    QList<QTreeWidgetItem*> nuevos;
    nuevos.reserve(qsizetype(filas.size()));
    for (const auto& f : filas) {
        QStringList textos;
        textos.reserve(f.subitems.size() + 1);
        textos << f.texto;
        textos += f.subitems;
        // The item has no parent yet; the tree takes ownership in addTopLevelItems.
        auto* item = new QTreeWidgetItem(textos);
        if (f.imagen > 0)
            item->setIcon(0, imagen(f.imagen));
        // An item shows a check box only once it has a check state, so setCheckBoxes affects just
        // the rows added after it.
        if (checkBoxes_)
            item->setCheckState(0, Qt::Unchecked);
        nuevos << item;
    }
    addTopLevelItems(nuevos);
    // Refitted on each addition, since the number and date columns are measured from the rows
    // present.
    ajustaAnchos();
}

void ListaComprobantes::reordena()
{
    // Cells are compared as text, so "10" comes before "9".
    if (ordenada())
        sortItems(columnaOrden_, orden_ == consultas::Orden::Descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ListaComprobantes::ColumnClick(int columna)
{
    // The order belongs to the list and not to a column: clicking a different header also moves it
    // on.
    orden_ = consultas::SiguienteOrden(orden_);
    columnaOrden_ = columna;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(columna, orden_ == consultas::Orden::Descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Order and column are already set, so code run here sees ordenada() as it will be. The sort
    // comes afterwards so that it takes in the rows just read. A window that reads all its rows at
    // once can leave this unset, and calling an empty std::function would throw.
    if (antesDeOrdenar)
        antesDeOrdenar();
    reordena();
}

std::vector<consultas::FilaElegible> ListaComprobantes::filasElegibles() const
{
    std::vector<consultas::FilaElegible> r;
    r.reserve(std::size_t(topLevelItemCount()));
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        consultas::FilaElegible f;
        f.texto = item->text(0);
        // Runs over the columns, not the row's own cells: a short row yields empty strings and
        // each result has columnCount() - 1 subitems.
        for (int c = 1; c < columnCount(); ++c)
            f.subitems << item->text(c);
        f.tildada = checkBoxes_ && item->checkState(0) == Qt::Checked;
        r.push_back(std::move(f));
    }
    return r;
}

int ListaComprobantes::filaSeleccionada() const
{
    // With several rows selected, the one with the focus is the selected row.
    if (currentItem() && currentItem()->isSelected())
        return indexOfTopLevelItem(currentItem());
    // Reached when the current row is not selected, for instance after Ctrl+click takes it out of
    // the selection while the focus stays on it.
    const QList<QTreeWidgetItem*> elegidos = selectedItems();
    if (!elegidos.isEmpty())
        return indexOfTopLevelItem(elegidos.first());
    return -1;
}
