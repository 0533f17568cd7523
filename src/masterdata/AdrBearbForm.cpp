#include "masterdata/AdrBearbForm.h"

#include "data/dbForm.h"
#include "masterdata/AddressServices.h"
#include "masterdata/CodeComboBox.h"
#include "masterdata/LocalGroupDialogs.h"
#include "masterdata/SearchDialogs.h"
#include "platform/AppEvents.h"
#include "platform/Prompter.h"

#include <QComboBox>
#include <QCompleter>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

QPushButton* smallButton(QWidget* parent, const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text, parent);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    b->setFixedWidth(text.size() > 3 ? b->sizeHint().width() : 30);
    return b;
}

QDate parseDate(const QString& text)
{
    for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy"}) {
        QDate d = QDate::fromString(text.trimmed(), QString::fromLatin1(f));
        if (d.isValid())
            return f[6] == 'y' && f[7] == 0 && d.year() < 1920 ? d.addYears(100) : d;
    }
    return {};
}

} // namespace

TAdrBearbForm::TAdrBearbForm(TdbForm& db, QWidget* parent) : TEditorDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("AdrBearbForm"));
    m_ogSearch = new TSearchOgrForm(db, this);
    m_lgSearch = new TSearchLgrForm(db, this);
    m_vbSearch = new TSearchVBForm(db, this);
    m_amtSearch = new TSearchAmtForm(db, this);
    m_otherOG = new TOtherOGForm(db, this);

    // Address.
    auto* adr = new QGroupBox(QStringLiteral("Adressdaten"), this);
    auto* ag = new QGridLayout(adr);
    m_anrede = new QComboBox(adr);
    m_titel = new QComboBox(adr);
    // Typing selects the first entry beginning with the typed letters.
    m_land = new CodeComboBox(adr);
    auto label = [](QWidget* parent, const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, parent);
        l->setBuddy(buddy);
        return l;
    };
    ag->addWidget(label(adr, QStringLiteral("&Anrede"), m_anrede), 0, 0);
    ag->addWidget(m_anrede, 0, 1);
    ag->addWidget(label(adr, QStringLiteral("&Titel"), m_titel), 0, 2);
    ag->addWidget(m_titel, 0, 3);
    QLineEdit* vnam = addLine(adr, QStringLiteral("Vorname"), 20);
    QLineEdit* nnam = addLine(adr, QStringLiteral("Nachname"), 20);
    QLineEdit* inst = addLine(adr, QStringLiteral("Institut"), 50);
    QLineEdit* str = addLine(adr, QStringLiteral("Strasse"), 40);
    QLineEdit* hnr = addLine(adr, QStringLiteral("H-Nr."), 7);
    QLineEdit* plz = addLine(adr, QStringLiteral("PLZ"), 10);
    QLineEdit* ort = addLine(adr, QStringLiteral("Ort"), 40);
    ag->addWidget(label(adr, QStringLiteral("&Vorname"), vnam), 1, 0);
    ag->addWidget(vnam, 1, 1, 1, 3);
    ag->addWidget(label(adr, QStringLiteral("&Nachname"), nnam), 2, 0);
    ag->addWidget(nnam, 2, 1, 1, 3);
    ag->addWidget(label(adr, QStringLiteral("&Institut"), inst), 3, 0);
    ag->addWidget(inst, 3, 1, 1, 3);
    ag->addWidget(label(adr, QStringLiteral("St&rasse / H-Nr."), str), 4, 0);
    auto* strRow = new QHBoxLayout;
    strRow->addWidget(str, 1);
    hnr->setFixedWidth(60);
    strRow->addWidget(hnr);
    ag->addLayout(strRow, 4, 1, 1, 3);
    ag->addWidget(label(adr, QStringLiteral("L/&Plz/Ort"), m_land), 5, 0);
    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(m_land);
    plz->setFixedWidth(70);
    placeRow->addWidget(plz);
    placeRow->addWidget(ort, 1);
    ag->addLayout(placeRow, 5, 1, 1, 3);
    ag->setColumnStretch(1, 1);
    ag->setColumnStretch(3, 1);

    // Membership.
    auto* mtg = new QGroupBox(QStringLiteral("Mitgliedsdaten"), this);
    auto* mg = new QGridLayout(mtg);
    QLineEdit* mtnr = addLine(mtg, QStringLiteral("Mitgl.Nr."), 20);
    m_gebdat = addLine(mtg, QStringLiteral("Geb.-Datum"), 10);
    m_gebdat->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    m_gebdat->setFixedWidth(100);
    QLineEdit* og = addLine(mtg, QStringLiteral("Ortsgruppe"), 40);
    QLineEdit* lg = addLine(mtg, QStringLiteral("Landesgruppe"), 40);
    QLineEdit* vb = addLine(mtg, QStringLiteral("Verband"), 50);
    mg->addWidget(label(mtg, QStringLiteral("&Mitgl.Nr."), mtnr), 0, 0);
    mg->addWidget(mtnr, 0, 1);
    mg->addWidget(label(mtg, QStringLiteral("&Geb.-Datum"), m_gebdat), 0, 2);
    mg->addWidget(m_gebdat, 0, 3);
    QList<QWidget*> memberChain{mtnr, m_gebdat};
    auto searchRow = [&](int row, const QString& text, QLineEdit* edit, void (TAdrBearbForm::*find)(), bool foreign) {
        mg->addWidget(label(mtg, text, edit), row, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(edit, 1);
        QPushButton* s = smallButton(mtg, QStringLiteral("…"), QStringLiteral("In Liste suchen"));
        QPushButton* c = smallButton(mtg, QStringLiteral("×"), QStringLiteral("Feld leeren"));
        connect(s, &QPushButton::clicked, this, find);
        SearchOnEnter(edit, [this, find] { (this->*find)(); });
        connect(c, &QPushButton::clicked, edit, &QLineEdit::clear);
        h->addWidget(s);
        h->addWidget(c);
        memberChain << edit << s << c;
        if (foreign) {
            QPushButton* f = smallButton(mtg, QStringLiteral("Fremde Ortsgruppe"), QStringLiteral("Ortsgruppe, die nicht im Register steht"));
            connect(f, &QPushButton::clicked, this, &TAdrBearbForm::FremdeOrtsgruppe);
            h->addWidget(f);
            memberChain << f;
        }
        mg->addLayout(h, row, 1, 1, 3);
    };
    searchRow(1, QStringLiteral("&Ortsgruppe"), og, &TAdrBearbForm::OrtsgruppeSuchen, true);
    searchRow(2, QStringLiteral("Lan&desgruppe"), lg, &TAdrBearbForm::LandesgruppeSuchen, false);
    searchRow(3, QStringLiteral("V&erband"), vb, &TAdrBearbForm::VerbandSuchen, false);
    mg->setColumnStretch(1, 1);

    // Offices and remarks.
    auto* zus = new QGroupBox(QStringLiteral("Zusatz"), this);
    auto* zg = new QGridLayout(zus);
    m_funktionen = new QListWidget(zus);
    m_funktionen->setMinimumHeight(70);
    connect(m_funktionen, &QListWidget::currentRowChanged, this, &TAdrBearbForm::SelectFunction);
    QPushButton* addF = smallButton(zus, QStringLiteral("Funktion hin&zufügen"), QStringLiteral("Funktion aus der Liste wählen"));
    QPushButton* delF = smallButton(zus, QStringLiteral("Funktion entfernen"), QStringLiteral("Gewählte Funktion entfernen"));
    connect(addF, &QPushButton::clicked, this, &TAdrBearbForm::FunktionHinzufuegenBtnClick);
    connect(delF, &QPushButton::clicked, this, &TAdrBearbForm::FunktionEntfernenBtnClick);
    QLineEdit* rlg = addLine(zus, QStringLiteral("Richter LG"), 2);
    rlg->setValidator(new QIntValidator(0, 99, rlg));
    rlg->setFixedWidth(50);
    SearchOnEnter(rlg, [this] { RichterLgSuchen(); });
    m_memo = new QPlainTextEdit(zus);
    m_memo->setTabChangesFocus(true);
    m_memo->setMaximumHeight(60);
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (m_memo->toPlainText().size() > 240)
            m_memo->setPlainText(m_memo->toPlainText().left(240));
    });
    zg->addWidget(label(zus, QStringLiteral("&Funktion"), m_funktionen), 0, 0, Qt::AlignTop);
    zg->addWidget(m_funktionen, 0, 1, 2, 1);
    zg->addWidget(addF, 0, 2);
    zg->addWidget(delF, 1, 2, Qt::AlignTop);
    auto* rlgRow = new QHBoxLayout;
    rlgRow->addWidget(rlg);
    QPushButton* rlgFind = smallButton(zus, QStringLiteral("…"), QStringLiteral("Landesgruppe suchen"));
    connect(rlgFind, &QPushButton::clicked, this, &TAdrBearbForm::RichterLgSuchen);
    rlgRow->addWidget(rlgFind);
    rlgRow->addStretch();
    zg->addWidget(label(zus, QStringLiteral("Ric&hter LG"), rlg), 2, 0);
    zg->addLayout(rlgRow, 2, 1);
    zg->addWidget(label(zus, QStringLiteral("Bemerk&ungen"), m_memo), 3, 0, Qt::AlignTop);
    zg->addWidget(m_memo, 3, 1, 1, 2);
    zg->setColumnStretch(1, 1);

    // Communication.
    auto* com = new QGroupBox(QStringLiteral("&Kommunikation"), this);
    auto* cg = new QGridLayout(com);
    const struct {
        const char* text;
        int typ;
        int limit;
    } comm[] = {{"Tel.privat", 1, 30}, {"Tel.gesch.", 2, 30}, {"Fax privat", 3, 30}, {"Fax gesch.", 4, 30},
                {"Mobil", 5, 30},      {"Pager", 9, 30},      {"eMail", 6, 80},      {"Homepage", 8, 80}};
    int i = 0;
    QList<QWidget*> commChain;
    for (const auto& c : comm) {
        QLineEdit* e = addLine(com, QString::fromUtf8(c.text), c.limit);
        m_comm[c.typ] = e;
        commChain << e;
        cg->addWidget(label(com, QString::fromUtf8(c.text), e), i / 2, (i % 2) * 2);
        cg->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    cg->setColumnStretch(1, 1);
    cg->setColumnStretch(3, 1);
    connect(m_comm[6], &QLineEdit::editingFinished, this, &TAdrBearbForm::CheckEmail);
    // A refused address is not saved by the same Enter that found it wrong.
    CheckOnEnter(m_comm[6], [this] { return CheckEmail(); });

    auto* save = new QPushButton(QStringLiteral("&Speichern"), this);
    auto* del = new QPushButton(QStringLiteral("&Löschen"), this);
    auto* cancel = new QPushButton(QStringLiteral("Ab&bruch"), this);
    // Enter saves; the fields with a search search instead (see SearchOnEnter).
    save->setDefault(true);
    del->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TAdrBearbForm::SpeichernBtnClick);
    connect(del, &QPushButton::clicked, this, &TAdrBearbForm::LoeschenBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(adr);
    left->addWidget(mtg);
    auto* right = new QVBoxLayout;
    right->addWidget(zus);
    right->addWidget(com);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(del);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    resize(980, 560);

    // Reading order, group by group: the left column, then the right one.
    QList<QWidget*> chain{m_anrede, m_titel, vnam, nnam, inst, str, hnr, m_land, plz, ort};
    chain << memberChain << m_funktionen << addF << delF << rlg << rlgFind << m_memo << commChain << save << del << cancel;
    SetTabChain(chain);
    m_firstField = m_anrede;
}

QLineEdit* TAdrBearbForm::addLine(QWidget* parent, const QString& label, int limit)
{
    auto* e = new QLineEdit(parent);
    e->setMaxLength(limit);
    m_fields[label] = e;
    return e;
}

QLineEdit* TAdrBearbForm::field(const QString& label) const
{
    return m_fields.value(label);
}

void TAdrBearbForm::setBrowserRow(int key, const QString& amt)
{
    iAdrID = key;
    m_sAmt = amt;
}

void TAdrBearbForm::loadLists()
{
    if (m_listsLoaded)
        return;
    m_listsLoaded = true;
    m_anrede->addItem(QString());
    for (QSqlQuery q = m_db.openDataset(QStringLiteral("AnredeTB"), QStringLiteral("select * from ANR")); q.next();)
        if (!q.value(QStringLiteral("BEZ")).isNull() && !q.value(QStringLiteral("BEZ")).toString().trimmed().isEmpty())
            m_anrede->addItem(q.value(QStringLiteral("BEZ")).toString().trimmed());
    m_titel->addItem(QString());
    for (QSqlQuery q = m_db.openDataset(QStringLiteral("TitelTB"), QStringLiteral("select * from TIT order by ABK")); q.next();)
        if (!q.value(QStringLiteral("ABK")).isNull() && !q.value(QStringLiteral("ABK")).toString().trimmed().isEmpty())
            m_titel->addItem(q.value(QStringLiteral("ABK")).toString().trimmed());
    m_land->fill(m_db.db1(), QStringLiteral("LkzTb"), QStringLiteral("LAND"), QStringLiteral("LKZ"), QStringLiteral("BEZ"));
}

void TAdrBearbForm::showEvent(QShowEvent* event)
{
    Fill();
    QDialog::showEvent(event);
}

void TAdrBearbForm::Fill()
{
    bSaved = false;
    loadLists();
    AddressRecord r;
    if (bNeuErfassen) {
        setWindowTitle(QStringLiteral("Adresse neu anlegen"));
        r.land = QStringLiteral("D");
        m_iMerkStatusADR = 0;
    } else {
        setWindowTitle(QStringLiteral("Adresse bearbeiten"));
        r = LoadAddress(m_db.db1(), iAdrID);
        m_iMerkStatusADR = r.stat;
    }
    setRecord(r);
    // The office the browser row stood for is the one shown first.
    if (!m_sAmt.isEmpty() && !bNeuErfassen) {
        const QString name = GetAmtName(m_db.db1(), m_sAmt.toInt());
        const auto hits = m_funktionen->findItems(name, Qt::MatchExactly);
        if (!hits.isEmpty())
            m_funktionen->setCurrentItem(hits.first());
    }
    m_original = record();
    m_focus.clear();
    // Typing starts in the first field, not on a button.
    m_firstField->setFocus();
}

void TAdrBearbForm::setRecord(const AddressRecord& r)
{
    m_anrede->setCurrentIndex(std::max(0, m_anrede->findText(r.anrede, Qt::MatchStartsWith)));
    if (r.anrede.isEmpty())
        m_anrede->setCurrentIndex(0);
    m_titel->setCurrentIndex(r.titel.isEmpty() ? 0 : std::max(0, m_titel->findText(r.titel, Qt::MatchStartsWith)));
    m_land->setCurrentIndex(-1);
    m_land->selectCode(r.land.isEmpty() ? QStringLiteral("*") : r.land);
    field(QStringLiteral("Vorname"))->setText(r.vorname);
    field(QStringLiteral("Nachname"))->setText(r.nachname);
    field(QStringLiteral("Institut"))->setText(r.institut);
    field(QStringLiteral("Strasse"))->setText(r.strasse);
    field(QStringLiteral("H-Nr."))->setText(r.hnr);
    field(QStringLiteral("PLZ"))->setText(r.plz);
    field(QStringLiteral("Ort"))->setText(r.ort);
    field(QStringLiteral("Mitgl.Nr."))->setText(r.mitgliedsNr);
    m_gebdat->setText(r.geburtsdatum.isValid() ? r.geburtsdatum.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    field(QStringLiteral("Ortsgruppe"))->setText(r.ortsgruppe);
    field(QStringLiteral("Landesgruppe"))->setText(r.landesgruppe);
    field(QStringLiteral("Verband"))->setText(r.verband);
    {
        const QSignalBlocker block(m_funktionen);
        m_funktionen->clear();
        m_funktionen->addItems(r.funktionen);
        if (m_funktionen->count() > 0)
            m_funktionen->setCurrentRow(0);
    }
    field(QStringLiteral("Richter LG"))->setText(r.richterLG);
    m_memo->setPlainText(r.memo);
    for (auto it = m_comm.begin(); it != m_comm.end(); ++it)
        it.value()->setText(r.kommunikation.value(it.key()));
}

AddressRecord TAdrBearbForm::record() const
{
    AddressRecord r;
    r.adnr = bNeuErfassen ? 0 : iAdrID;
    r.stat = m_iMerkStatusADR;
    r.anrede = m_anrede->currentText().trimmed();
    r.titel = m_titel->currentText().trimmed();
    r.land = m_land->code();
    r.vorname = field(QStringLiteral("Vorname"))->text().trimmed();
    r.nachname = field(QStringLiteral("Nachname"))->text().trimmed();
    r.institut = field(QStringLiteral("Institut"))->text().trimmed();
    r.strasse = field(QStringLiteral("Strasse"))->text().trimmed();
    r.hnr = field(QStringLiteral("H-Nr."))->text().trimmed();
    r.plz = field(QStringLiteral("PLZ"))->text().trimmed();
    r.ort = field(QStringLiteral("Ort"))->text().trimmed();
    r.memo = m_memo->toPlainText().trimmed();
    r.mitgliedsNr = field(QStringLiteral("Mitgl.Nr."))->text().trimmed();
    r.geburtsdatum = parseDate(m_gebdat->text());
    r.ortsgruppe = field(QStringLiteral("Ortsgruppe"))->text().trimmed();
    r.landesgruppe = field(QStringLiteral("Landesgruppe"))->text().trimmed();
    r.verband = field(QStringLiteral("Verband"))->text().trimmed();
    for (int i = 0; i < m_funktionen->count(); ++i)
        r.funktionen << m_funktionen->item(i)->text();
    r.richterLG = field(QStringLiteral("Richter LG"))->text().trimmed();
    for (auto it = m_comm.begin(); it != m_comm.end(); ++it)
        if (!it.value()->text().trimmed().isEmpty())
            r.kommunikation[it.key()] = it.value()->text().trimmed();
    return r;
}

bool TAdrBearbForm::changed() const
{
    const AddressRecord now = record();
    const AddressRecord& was = m_original;
    return now.anrede != was.anrede || now.titel != was.titel || now.land != was.land || now.vorname != was.vorname
           || now.nachname != was.nachname || now.institut != was.institut || now.strasse != was.strasse || now.hnr != was.hnr
           || now.plz != was.plz || now.ort != was.ort || now.memo != was.memo || now.mitgliedsNr != was.mitgliedsNr
           || now.geburtsdatum != was.geburtsdatum || now.ortsgruppe != was.ortsgruppe || now.landesgruppe != was.landesgruppe
           || now.verband != was.verband || now.funktionen != was.funktionen || now.richterLG != was.richterLG
           || now.kommunikation != was.kommunikation;
}

void TAdrBearbForm::focusField(const QString& label)
{
    m_focus = label;
    if (QLineEdit* e = field(label))
        e->setFocus();
}

void TAdrBearbForm::SpeichernBtnClick()
{
    const AddressRecord r = record();
    SaveResult result;
    try {
        result = SaveAddress(m_db.db1(), Prompter::current(), r, bNeuErfassen);
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    if (result.outcome == SaveResult::Refused) {
        focusField(result.focus);
        return;
    }
    bSaved = true;
    if (result.outcome == SaveResult::DuplicateDeclined) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    iAdrID = result.key;
    Q_EMIT saved(iAdrID, r.nachname, r.ort, r.institut);
    if (!bFromExt)
        Q_EMIT AppEvents::instance().masterDataChanged(true);
    Q_EMIT AppEvents::instance().announce(QStringLiteral("Änderung wurde gespeichert !"));
    QDialog::done(QDialog::Accepted);
}

void TAdrBearbForm::LoeschenBtnClick()
{
    if (bNeuErfassen || iAdrID <= 0)
        return;
    Q_EMIT AppEvents::instance().masterDataChanged(false);
    bool deleted = false;
    try {
        deleted = DeleteAddress(m_db.db1(), Prompter::current(), iAdrID);
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
    }
    Q_EMIT listAll();
    if (!deleted)
        return; // what was typed since is asked about on closing, as any other change
    bSaved = true;
    iAdrID = 0;
    Q_EMIT AppEvents::instance().announce(QStringLiteral("Adresse wurde gelöscht !"));
    QDialog::done(QDialog::Accepted);
}

void TAdrBearbForm::AddFunction(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return;
    const auto hits = m_funktionen->findItems(n, Qt::MatchExactly);
    if (!hits.isEmpty()) {
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung !"), QStringLiteral("Funktion wurde bereits ausgewählt "));
        return;
    }
    m_funktionen->addItem(n);
    m_funktionen->setCurrentRow(m_funktionen->count() - 1);
}

void TAdrBearbForm::FunktionHinzufuegenBtnClick()
{
    m_amtSearch->sSearchName.clear();
    if (m_amtSearch->exec() == QDialog::Accepted)
        AddFunction(m_amtSearch->current().value(QStringLiteral("BEZ")).toString());
}

void TAdrBearbForm::FunktionEntfernenBtnClick()
{
    QListWidgetItem* item = m_funktionen->currentItem();
    if (!item)
        return;
    QStringList names;
    for (int i = 0; i < m_funktionen->count(); ++i)
        names << m_funktionen->item(i)->text();
    const int key = bNeuErfassen ? 0 : iAdrID;
    try {
        if (!MayRemoveFunction(m_db.db1(), Prompter::current(), key, item->text(), names))
            return;
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    delete m_funktionen->takeItem(m_funktionen->row(item));
    if (m_funktionen->count() > 0)
        m_funktionen->setCurrentRow(0);
    else
        field(QStringLiteral("Richter LG"))->clear();
}

void TAdrBearbForm::SelectFunction(int row)
{
    QLineEdit* rlg = field(QStringLiteral("Richter LG"));
    rlg->clear();
    if (row < 0 || bNeuErfassen || iAdrID <= 0)
        return;
    const QString ber = StoredJudgeRegion(m_db.db1(), iAdrID, m_funktionen->item(row)->text());
    if (!ber.isEmpty())
        rlg->setText(ber);
}

void TAdrBearbForm::OrtsgruppeSuchen()
{
    m_ogSearch->sSearchName = field(QStringLiteral("Ortsgruppe"))->text().trimmed();
    m_ogSearch->sSearchNr.clear();
    if (m_ogSearch->exec() != QDialog::Accepted || m_ogSearch->rowCount() == 0)
        return;
    const QSqlRecord row = m_ogSearch->current();
    field(QStringLiteral("Ortsgruppe"))->setText(row.value(QStringLiteral("BEZ")).toString().trimmed());
    if (!row.value(QStringLiteral("LG")).isNull() && row.value(QStringLiteral("LG")).toInt() != 0) {
        field(QStringLiteral("Landesgruppe"))->setText(row.value(QStringLiteral("LGNAME")).toString().trimmed());
        field(QStringLiteral("Verband"))->setText(QStringLiteral("QZ"));
    } else {
        field(QStringLiteral("Landesgruppe"))->clear();
    }
}

void TAdrBearbForm::LandesgruppeSuchen()
{
    m_lgSearch->sSearchName = field(QStringLiteral("Landesgruppe"))->text().trimmed();
    m_lgSearch->sSearchNr.clear();
    if (m_lgSearch->exec() != QDialog::Accepted || m_lgSearch->rowCount() == 0)
        return;
    field(QStringLiteral("Landesgruppe"))->setText(m_lgSearch->current().value(QStringLiteral("LGNAME")).toString().trimmed());
    field(QStringLiteral("Verband"))->setText(QStringLiteral("QZ"));
}

void TAdrBearbForm::VerbandSuchen()
{
    m_vbSearch->sSearchName = field(QStringLiteral("Verband"))->text().trimmed();
    if (m_vbSearch->exec() != QDialog::Accepted || m_vbSearch->rowCount() == 0)
        return;
    field(QStringLiteral("Verband"))->setText(m_vbSearch->current().value(QStringLiteral("ABK")).toString().trimmed());
}

void TAdrBearbForm::RichterLgSuchen()
{
    m_lgSearch->sSearchName.clear();
    m_lgSearch->sSearchNr = field(QStringLiteral("Richter LG"))->text().trimmed();
    if (m_lgSearch->exec() != QDialog::Accepted || m_lgSearch->rowCount() == 0)
        return;
    field(QStringLiteral("Richter LG"))->setText(m_lgSearch->current().value(QStringLiteral("LGNR")).toString().trimmed());
}

void TAdrBearbForm::FremdeOrtsgruppe()
{
    if (m_otherOG->exec() != QDialog::Accepted || m_otherOG->chosenName().isEmpty())
        return;
    field(QStringLiteral("Ortsgruppe"))->setText(m_otherOG->chosenName());
    field(QStringLiteral("Landesgruppe"))->clear();
    field(QStringLiteral("Verband"))->clear();
}

bool TAdrBearbForm::CheckEmail()
{
    QLineEdit* e = m_comm.value(6);
    const QString text = e->text().trimmed();
    if (text.isEmpty() || IsValidEmail(text))
        return true;
    Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"), QStringLiteral("E-Mail ist falsch !"));
    e->setFocus();
    return false;
}
