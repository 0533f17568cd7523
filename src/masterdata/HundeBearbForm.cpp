/*
 * The dog editor dialog lays out the dog's fields, a box each for sire and dam, and a breeder box.
 * Each time it is shown, Fill loads it from DogStore::LoadDog, or from preset values for a new
 * dog. line() and small() register line edits and buttons under their object names in m_fields and
 * m_buttons, and code combos go into m_combos. Later steps reach the widgets through field(),
 * combo() and button() by names such as "Hund_VaterSZ". The keys of sire, dam and breeder live in
 * m_vater, m_mutter and m_zuechter: TakeParent and TakeBreeder set them from search rows, and
 * dog() lays the field texts over them. m_loaded (what the form showed) and m_stored (what was
 * loaded) feed changed() and KeepUntouched before SaveHund writes.
 */
#include "masterdata/HundeBearbForm.h"

#include "data/dbForm.h"
#include "masterdata/AddressServices.h"
#include "platform/widgets/FocusStart.h"
#include "masterdata/AdrBearbForm.h"
#include "masterdata/CodeComboBox.h"
#include "masterdata/SearchDialogs.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/DateInput.h"
#include "platform/Prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QVBoxLayout>

using namespace DogStore;

namespace {

bool sameParent(const Parent& a, const Parent& b)
{
    // stat and fromList are not compared, so taking the same parent from the list again is no
    // change.
    return a.id == b.id && a.name == b.name && a.zbnr == b.zbnr && a.akz == b.akz && a.rasse == b.rasse;
}

} // namespace

THundeBearbForm::THundeBearbForm(TdbForm& db, QWidget* parent) : TEditorDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("HundeBearbForm"));
    // One dog search dialog and one address search dialog are made here and reused for sire, dam
    // and breeder.
    m_dogSearch = new TSearchDogForm(db, this);
    m_adrSearch = new TsearchAdrForm(db, this);
    auto label = [](QWidget* parent, const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, parent);
        l->setBuddy(buddy);
        return l;
    };

    // The dog.
    auto* hund = new QGroupBox(QStringLiteral("Hund"), this);
    auto* hg = new QGridLayout(hund);
    QLineEdit* name = line(hund, QStringLiteral("Hund_Name"), 60);
    QLineEdit* sz = line(hund, QStringLiteral("Hund_SZNR"), 20);
    QLineEdit* tato = line(hund, QStringLiteral("Hund_Tato"), 8);
    QLineEdit* chip = line(hund, QStringLiteral("Hund_Chip"), 15);
    QLineEdit* akz = line(hund, QStringLiteral("Hund_AKZ"), 30);
    QLineEdit* wt = line(hund, QStringLiteral("Hund_WurfTag"), 10);
    wt->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    // The code combos stay empty until loadLists fills them on the first show.
    auto* rasse = new CodeComboBox(hund);
    auto* haar = new CodeComboBox(hund);
    m_combos[QStringLiteral("Hund_Rasse")] = rasse;
    m_combos[QStringLiteral("Hund_Haar")] = haar;
    m_sex = new QComboBox(hund);
    m_sex->addItems({QStringLiteral("Rüde"), QStringLiteral("Hündin")});
    m_koer = new QComboBox(hund);
    // The empty first entry is also where setDog lands when a stored class is not in the list.
    m_koer->addItems({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("*"), QStringLiteral("(*)")});
    // activated fires only on the user's choice, so the breeds that setDog selects are not copied
    // to the parents.
    connect(rasse, &QComboBox::activated, this, &THundeBearbForm::BreedChosen);
    hg->addWidget(label(hund, QStringLiteral("&Name"), name), 0, 0);
    hg->addWidget(name, 0, 1, 1, 3);
    hg->addWidget(label(hund, QStringLiteral("S&Z-Nr."), sz), 1, 0);
    hg->addWidget(sz, 1, 1);
    hg->addWidget(label(hund, QStringLiteral("&Täto-Nr."), tato), 1, 2);
    hg->addWidget(tato, 1, 3);
    hg->addWidget(label(hund, QStringLiteral("&Chip/ID-Nr."), chip), 2, 0);
    hg->addWidget(chip, 2, 1);
    hg->addWidget(label(hund, QStringLiteral("&Wurftag"), wt), 2, 2);
    hg->addWidget(wt, 2, 3);
    hg->addWidget(label(hund, QStringLiteral("A&KZ"), akz), 3, 0);
    hg->addWidget(akz, 3, 1, 1, 3);
    // The breed gets a row of its own: its names are long.
    hg->addWidget(label(hund, QStringLiteral("&Rasse"), rasse), 4, 0);
    hg->addWidget(rasse, 4, 1, 1, 3);
    hg->addWidget(label(hund, QStringLiteral("&Haarart"), haar), 5, 0);
    hg->addWidget(haar, 5, 1);
    hg->addWidget(label(hund, QStringLiteral("&Geschlecht"), m_sex), 5, 2);
    hg->addWidget(m_sex, 5, 3);
    hg->addWidget(label(hund, QStringLiteral("K&örklasse"), m_koer), 6, 0);
    hg->addWidget(m_koer, 6, 1);
    hg->setColumnStretch(1, 1);
    hg->setColumnStretch(3, 1);

    // chain collects the Tab order as the widgets are made. parentBox and the breeder part append
    // to it.
    QList<QWidget*> chain{name, sz, tato, chip, wt, akz, rasse, haar, m_sex, m_koer};

    // Sire and dam.
    auto parentBox = [&](bool sire) {
        const QString p = sire ? QStringLiteral("Vater") : QStringLiteral("Mutter");
        auto* box = new QGroupBox(QLatin1Char('&') + p, this);
        auto* g = new QGridLayout(box);
        // The object names become Hund_VaterName, Hund_VaterSZ and so on, or Hund_Mutter… for the
        // dam. The rest of the class builds names from these same prefixes.
        QLineEdit* n = line(box, QStringLiteral("Hund_%1Name").arg(p), 60);
        QLineEdit* s = line(box, QStringLiteral("Hund_%1SZ").arg(p), 20);
        QLineEdit* a = line(box, QStringLiteral("Hund_%1AKZ").arg(p), 30);
        auto* r = new CodeComboBox(box);
        m_combos[QStringLiteral("Hund_%1Rasse").arg(p)] = r;
        QPushButton* find = small(box, sire ? QStringLiteral("SearchVNameBtn") : QStringLiteral("SearchMNameBtn"), QStringLiteral("…"),
                                  QStringLiteral("%1 in Liste suchen").arg(p));
        QPushButton* clear = small(box, sire ? QStringLiteral("DelVNameBtn") : QStringLiteral("DelMNameBtn"), QStringLiteral("×"),
                                   QStringLiteral("Felder leeren"));
        QPushButton* byNr = small(box, sire ? QStringLiteral("VaterSznrSelBtn") : QStringLiteral("MutterSznrSelBtn"), QStringLiteral("…"),
                                  QStringLiteral("SZ-Nummer suchen"));
        connect(find, &QPushButton::clicked, this, [this, sire] { SearchParentByName(sire); });
        connect(clear, &QPushButton::clicked, this, [this, sire] { ClearParent(sire); });
        connect(byNr, &QPushButton::clicked, this, [this, sire] { SearchParentByNumber(sire); });
        // Enter in a parent name always stops here. It searches only while updateButtons has the
        // list button enabled.
        SearchOnEnter(n, [this, sire, find] {
            if (find->isEnabled())
                SearchParentByName(sire);
        });
        // Enter in the number field never reaches Speichern. An empty number opens no dialog.
        SearchOnEnter(s, [this, sire] { SearchParentByNumber(sire); });
        // textEdited comes only from typing, so the setText calls in setDog, TakeParent and
        // ClearParent refresh the buttons themselves.
        connect(n, &QLineEdit::textEdited, this, &THundeBearbForm::updateButtons);
        connect(s, &QLineEdit::textEdited, this, &THundeBearbForm::updateButtons);
        g->addWidget(label(box, QStringLiteral("Name"), n), 0, 0);
        auto* nameRow = new QHBoxLayout;
        nameRow->addWidget(n, 1);
        nameRow->addWidget(find);
        nameRow->addWidget(clear);
        g->addLayout(nameRow, 0, 1, 1, 3);
        g->addWidget(label(box, QStringLiteral("SZ-Nr."), s), 1, 0);
        auto* nrRow = new QHBoxLayout;
        nrRow->addWidget(s, 1);
        nrRow->addWidget(byNr);
        g->addLayout(nrRow, 1, 1, 1, 3);
        g->addWidget(label(box, QStringLiteral("Rasse"), r), 2, 0);
        g->addWidget(r, 2, 1, 1, 3);
        g->addWidget(label(box, QStringLiteral("AKZ"), a), 3, 0);
        g->addWidget(a, 3, 1, 1, 3);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        chain << n << find << clear << s << byNr << r << a;
        return box;
    };
    // The sire box is built first, so its widgets come before the dam's in the Tab chain.
    QGroupBox* vater = parentBox(true);
    QGroupBox* mutter = parentBox(false);

    // Breeder.
    auto* zb = new QGroupBox(QStringLiteral("Züchter/&in"), this);
    auto* zg = new QGridLayout(zb);
    QLineEdit* zv = line(zb, QStringLiteral("Hund_ZuechtVName"), 20);
    QLineEdit* zn = line(zb, QStringLiteral("Hund_ZuechtNName"), 20);
    QLineEdit* zs = line(zb, QStringLiteral("Hund_ZuechtStr"), 40);
    QLineEdit* zh = line(zb, QStringLiteral("Hund_ZuechtHNr"), 7);
    QLineEdit* zp = line(zb, QStringLiteral("Hund_ZuechtPlz"), 10);
    QLineEdit* zo = line(zb, QStringLiteral("Hund_ZuechtOrt"), 40);
    QLineEdit* zm = line(zb, QStringLiteral("Hund_ZuechtMGlNr"), 20);
    auto* zl = new CodeComboBox(zb);
    m_combos[QStringLiteral("Hund_ZuechtLkz")] = zl;
    QPushButton* zfind = small(zb, QStringLiteral("SearchZuechterNameBtn"), QStringLiteral("…"), QStringLiteral("Züchter in Liste suchen"));
    QPushButton* znew = small(zb, QStringLiteral("ZuechterNewBtn"), QStringLiteral("Neu"), QStringLiteral("Züchter neu anlegen"));
    QPushButton* zclear = small(zb, QStringLiteral("DelZuechterNameBtn"), QStringLiteral("×"), QStringLiteral("Felder leeren"));
    connect(zfind, &QPushButton::clicked, this, &THundeBearbForm::SearchBreeder);
    SearchOnEnter(zn, [this] { SearchBreeder(); });
    connect(znew, &QPushButton::clicked, this, &THundeBearbForm::NewBreeder);
    connect(zclear, &QPushButton::clicked, this, &THundeBearbForm::ClearBreeder);
    // Of the breeder fields, only the surname decides whether the clear button is enabled.
    connect(zn, &QLineEdit::textEdited, this, &THundeBearbForm::updateButtons);
    zg->addWidget(label(zb, QStringLiteral("Vorname"), zv), 0, 0);
    zg->addWidget(zv, 0, 1);
    zg->addWidget(label(zb, QStringLiteral("Nachname"), zn), 0, 2);
    auto* znRow = new QHBoxLayout;
    znRow->addWidget(zn, 1);
    znRow->addWidget(zfind);
    znRow->addWidget(znew);
    znRow->addWidget(zclear);
    zg->addLayout(znRow, 0, 3);
    zg->addWidget(label(zb, QStringLiteral("Strasse / H-Nr."), zs), 1, 0);
    auto* strRow = new QHBoxLayout;
    strRow->addWidget(zs, 1);
    zh->setFixedWidth(60);
    strRow->addWidget(zh);
    zg->addLayout(strRow, 1, 1);
    zg->addWidget(label(zb, QStringLiteral("QZ Mitgliedsnr."), zm), 1, 2);
    zg->addWidget(zm, 1, 3);
    zg->addWidget(label(zb, QStringLiteral("L/Plz/Ort"), zl), 2, 0);
    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(zl);
    zp->setFixedWidth(70);
    placeRow->addWidget(zp);
    placeRow->addWidget(zo, 1);
    zg->addLayout(placeRow, 2, 1, 1, 3);
    zg->setColumnStretch(1, 1);
    zg->setColumnStretch(3, 1);

    auto* save = new QPushButton(QStringLiteral("&Speichern"), this);
    auto* del = new QPushButton(QStringLiteral("&Löschen"), this);
    auto* cancel = new QPushButton(QStringLiteral("Ab&bruch"), this);
    m_buttons[QStringLiteral("SaveBtn")] = save;
    m_buttons[QStringLiteral("LoeschenBtn")] = del;
    for (QPushButton* b : {save, del, cancel})
        b->setAutoDefault(false);
    // Enter saves; the fields with a search search instead.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &THundeBearbForm::SaveBtnClick);
    connect(del, &QPushButton::clicked, this, &THundeBearbForm::LoeschenBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(hund, 1);
    auto* parents = new QVBoxLayout;
    parents->addWidget(vater);
    parents->addWidget(mutter);
    top->addLayout(parents, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(del);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(zb);
    layout->addLayout(buttons);
    resize(1000, 520);

    chain << zv << zn << zfind << znew << zclear << zs << zh << zm << zl << zp << zo << save << del << cancel;
    SetTabChain(chain);
}

QLineEdit* THundeBearbForm::line(QWidget* parent, const QString& name, int limit)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(limit);
    m_fields[name] = e;
    return e;
}

QPushButton* THundeBearbForm::small(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    // "Neu" gets 44 pixels and the single-symbol buttons 30.
    b->setFixedWidth(text.size() > 1 ? 44 : 30);
    m_buttons[name] = b;
    return b;
}

void THundeBearbForm::loadLists()
{
    // The pick lists are read from the database only on the first show of this dialog.
    if (m_listsLoaded)
        return;
    m_listsLoaded = true;
    for (const char* c : {"Hund_Rasse", "Hund_VaterRasse", "Hund_MutterRasse"})
        combo(QString::fromLatin1(c))->fill(m_db.db1(), QStringLiteral("RasseTB"), QStringLiteral("RASSE"), QStringLiteral("ABK"), QStringLiteral("BEZ"));
    combo(QStringLiteral("Hund_Haar"))->fill(m_db.db1(), QStringLiteral("HaarTB"), QStringLiteral("HAARART"), QStringLiteral("HAARKZ"), QStringLiteral("BEZ"));
    combo(QStringLiteral("Hund_ZuechtLkz"))->fill(m_db.db1(), QStringLiteral("LkzTb"), QStringLiteral("LAND"), QStringLiteral("LKZ"), QStringLiteral("BEZ"));
}

void THundeBearbForm::showEvent(QShowEvent* event)
{
    // Fill runs before the base show, so the fields hold this use's dog when the window appears.
    Fill();
    QDialog::showEvent(event);
}

void THundeBearbForm::Fill()
{
    // Cleared so that closing without saving asks about changes again.
    bSaved = false;
    loadLists();
    Dog d;
    // A new dog starts without parents; LoadDog's values replace these markers for an existing
    // one.
    d.vater.id = NoSire;
    d.mutter.id = NoDam;
    if (bNeuErfassen) {
        setWindowTitle(QStringLiteral("Hund neu anlegen"));
        // A new dog, its parents, its coat and the breeder's country start on preset codes.
        d.rasse = QStringLiteral("DSH");
        d.vater.rasse = d.mutter.rasse = QStringLiteral("DSH");
        d.haar = QStringLiteral("st");
        d.zuechter.land = QStringLiteral("D");
        d.name = m_presetName;
        // Without a preset sex a new dog starts as male.
        d.female = m_presetFemale.value_or(false);
    } else {
        setWindowTitle(QStringLiteral("Hundedaten bearbeiten"));
        d = LoadDog(m_db.db1(), iHundID);
    }
    // The preset is used once. The next use starts without one unless presetNewDog is called
    // again.
    m_presetName.clear();
    m_presetFemale.reset();
    setDog(d);
    // A carried name and sex are what the caller typed, not changes made here.
    m_loaded = dog();
    m_stored = d;
    m_focus.clear();
    // The one editor serves every use: each starts where the first did.
    ForgetFocusHistory(this);
    // An existing dog starts on AKZ, which stays editable even for a register dog.
    focusField(bNeuErfassen ? QStringLiteral("Hund_Name") : QStringLiteral("Hund_AKZ"));
}

void THundeBearbForm::presetNewDog(const QString& name, std::optional<bool> female)
{
    // An empty or all-space name leaves the new dog's name empty.
    m_presetName = name.trimmed();
    m_presetFemale = female;
}

void THundeBearbForm::setDog(const Dog& d)
{
    // The fields show only texts, so the keys of parents and breeder are kept here for dog() and
    // SaveHund.
    m_vater = d.vater;
    m_mutter = d.mutter;
    m_zuechter = d.zuechter;
    // Only key and stat are set here. Fill overwrites the whole of m_loaded right after.
    m_loaded.lfnr = d.lfnr;
    m_loaded.stat = d.stat;
    field(QStringLiteral("Hund_Name"))->setText(d.name);
    field(QStringLiteral("Hund_SZNR"))->setText(d.zbnr);
    field(QStringLiteral("Hund_Tato"))->setText(d.tato);
    field(QStringLiteral("Hund_Chip"))->setText(d.chip);
    field(QStringLiteral("Hund_AKZ"))->setText(d.akz);
    // An invalid or missing date shows as an empty field.
    field(QStringLiteral("Hund_WurfTag"))->setText(d.wurftag.isValid() ? d.wurftag.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    m_sex->setCurrentIndex(d.female ? 1 : 0);
    // findText gives -1 for a class the list lacks, and max turns that into the empty entry.
    m_koer->setCurrentIndex(std::max(0, m_koer->findText(d.koer, Qt::MatchExactly)));
    // Cleared first so that a breed code the list lacks shows as no breed, which KeepUntouched
    // then keeps from being saved empty.
    combo(QStringLiteral("Hund_Rasse"))->setCurrentIndex(-1);
    combo(QStringLiteral("Hund_Rasse"))->selectCode(d.rasse);
    CodeComboBox* haar = combo(QStringLiteral("Hund_Haar"));
    // An empty coat or one the list lacks falls back to the first entry, or to none when the list
    // is empty.
    if (d.haar.isEmpty() || !haar->selectCode(d.haar))
        haar->setCurrentIndex(haar->count() > 0 ? 0 : -1);
    for (bool sire : {true, false}) {
        const Parent& p = sire ? d.vater : d.mutter;
        const QString pre = sire ? QStringLiteral("Hund_Vater") : QStringLiteral("Hund_Mutter");
        field(pre + QStringLiteral("Name"))->setText(p.name);
        field(pre + QStringLiteral("SZ"))->setText(p.zbnr);
        field(pre + QStringLiteral("AKZ"))->setText(p.akz);
        combo(pre + QStringLiteral("Rasse"))->setCurrentIndex(-1);
        // Without a stored breed the parent's combo stays empty.
        if (!p.rasse.isEmpty())
            combo(pre + QStringLiteral("Rasse"))->selectCode(p.rasse);
    }
    const Breeder& b = d.zuechter;
    field(QStringLiteral("Hund_ZuechtVName"))->setText(b.vorname);
    field(QStringLiteral("Hund_ZuechtNName"))->setText(b.nachname);
    field(QStringLiteral("Hund_ZuechtStr"))->setText(b.strasse);
    field(QStringLiteral("Hund_ZuechtHNr"))->setText(b.hnr);
    field(QStringLiteral("Hund_ZuechtPlz"))->setText(b.plz);
    field(QStringLiteral("Hund_ZuechtOrt"))->setText(b.ort);
    field(QStringLiteral("Hund_ZuechtMGlNr"))->setText(b.mitgliedsNr);
    combo(QStringLiteral("Hund_ZuechtLkz"))->setCurrentIndex(-1);
    // An empty country selects the "*" entry.
    combo(QStringLiteral("Hund_ZuechtLkz"))->selectCode(b.land.isEmpty() ? QStringLiteral("*") : b.land);
    // This runs after m_vater and m_mutter are set, because which parent fields stay editable
    // depends on their keys.
    applyEditability();
}

Dog THundeBearbForm::dog() const
{
    Dog d;
    // Key and stat come from m_loaded, because no field shows them.
    d.lfnr = m_loaded.lfnr;
    d.stat = m_loaded.stat;
    d.name = field(QStringLiteral("Hund_Name"))->text().trimmed();
    d.zbnr = field(QStringLiteral("Hund_SZNR"))->text().trimmed();
    d.tato = field(QStringLiteral("Hund_Tato"))->text().trimmed();
    d.chip = field(QStringLiteral("Hund_Chip"))->text().trimmed();
    d.akz = field(QStringLiteral("Hund_AKZ"))->text().trimmed();
    d.wurftag = ParseDateInput(field(QStringLiteral("Hund_WurfTag"))->text(), Clock::today()).date;
    // The sex is read from the combo's text, so the entry texts must stay "Rüde" and "Hündin".
    d.female = m_sex->currentText() == QStringLiteral("Hündin");
    d.koer = m_koer->currentText();
    d.rasse = combo(QStringLiteral("Hund_Rasse"))->code();
    d.haar = combo(QStringLiteral("Hund_Haar"))->code();
    for (bool sire : {true, false}) {
        // Each parent starts from its member, so its key, stat and list mark survive and only the
        // texts come from the fields.
        Parent p = sire ? m_vater : m_mutter;
        const QString pre = sire ? QStringLiteral("Hund_Vater") : QStringLiteral("Hund_Mutter");
        p.name = field(pre + QStringLiteral("Name"))->text().trimmed();
        p.zbnr = field(pre + QStringLiteral("SZ"))->text().trimmed();
        p.akz = field(pre + QStringLiteral("AKZ"))->text().trimmed();
        p.rasse = combo(pre + QStringLiteral("Rasse"))->code();
        (sire ? d.vater : d.mutter) = p;
    }
    // The breeder likewise keeps adnr, stat and fromList from m_zuechter.
    Breeder b = m_zuechter;
    b.vorname = field(QStringLiteral("Hund_ZuechtVName"))->text().trimmed();
    b.nachname = field(QStringLiteral("Hund_ZuechtNName"))->text().trimmed();
    b.strasse = field(QStringLiteral("Hund_ZuechtStr"))->text().trimmed();
    b.hnr = field(QStringLiteral("Hund_ZuechtHNr"))->text().trimmed();
    b.plz = field(QStringLiteral("Hund_ZuechtPlz"))->text().trimmed();
    b.ort = field(QStringLiteral("Hund_ZuechtOrt"))->text().trimmed();
    b.mitgliedsNr = field(QStringLiteral("Hund_ZuechtMGlNr"))->text().trimmed();
    b.land = combo(QStringLiteral("Hund_ZuechtLkz"))->code();
    d.zuechter = b;
    return d;
}

bool THundeBearbForm::changed() const
{
    // Both sides come from dog() (m_loaded is set by it in Fill), so trimming and code look-ups
    // cannot by themselves count as a change.
    const Dog a = dog();
    const Dog& b = m_loaded;
    return a.name != b.name || a.zbnr != b.zbnr || a.tato != b.tato || a.chip != b.chip || a.akz != b.akz || a.wurftag != b.wurftag
           || a.female != b.female || a.koer != b.koer || a.rasse != b.rasse || a.haar != b.haar || !sameParent(a.vater, b.vater)
           || !sameParent(a.mutter, b.mutter) || a.zuechter.adnr != b.zuechter.adnr || a.zuechter.nachname != b.zuechter.nachname
           || a.zuechter.vorname != b.zuechter.vorname || a.zuechter.strasse != b.zuechter.strasse || a.zuechter.hnr != b.zuechter.hnr
           || a.zuechter.plz != b.zuechter.plz || a.zuechter.ort != b.zuechter.ort || a.zuechter.land != b.zuechter.land
           || a.zuechter.mitgliedsNr != b.zuechter.mitgliedsNr;
}

void THundeBearbForm::applyEditability()
{
    // Everything is editable for a new dog or one IsOwn accepts.
    const bool full = bNeuErfassen || IsOwn(m_loaded.stat);
    // A register dog keeps everything of the register but AKZ, tattoo, chip, coat and class.
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        const QString& n = it.key();
        // m_fields holds the parent and breeder fields too, so a register dog leaves only AKZ,
        // tattoo and chip editable among the line edits.
        it.value()->setEnabled(full || n == QLatin1String("Hund_AKZ") || n == QLatin1String("Hund_Tato") || n == QLatin1String("Hund_Chip"));
    }
    for (const char* c : {"Hund_Rasse", "Hund_ZuechtLkz", "Hund_VaterRasse", "Hund_MutterRasse"})
        combo(QString::fromLatin1(c))->setEnabled(full);
    m_sex->setEnabled(full);
    // Coat and class stay editable in every case.
    combo(QStringLiteral("Hund_Haar"))->setEnabled(true);
    m_koer->setEnabled(true);
    if (full) {
        // A parent from the register keeps its register data.
        for (bool sire : {true, false}) {
            const Parent& p = sire ? m_vater : m_mutter;
            const QString pre = sire ? QStringLiteral("Hund_Vater") : QStringLiteral("Hund_Mutter");
            // A parent counts as from the register when it has a key other than its no-parent
            // marker, a key below TdbForm::FirstLocalKey, and a name on screen.
            const bool fromRegister = p.id != (sire ? NoSire : NoDam) && p.id < TdbForm::FirstLocalKey
                                      && !field(pre + QStringLiteral("Name"))->text().trimmed().isEmpty();
            for (const char* part : {"Name", "SZ", "AKZ"})
                field(pre + QLatin1String(part))->setEnabled(!fromRegister);
            combo(pre + QStringLiteral("Rasse"))->setEnabled(!fromRegister);
        }
    }
    updateButtons();
}

void THundeBearbForm::updateButtons()
{
    const bool full = bNeuErfassen || IsOwn(m_loaded.stat);
    auto has = [this](const char* f) { return !field(QString::fromLatin1(f))->text().trimmed().isEmpty(); };
    // The list search needs a name typed and no row taken from the list since the last search.
    button(QStringLiteral("SearchVNameBtn"))->setEnabled(full && has("Hund_VaterName") && !m_vater.fromList);
    button(QStringLiteral("DelVNameBtn"))->setEnabled(full && has("Hund_VaterName"));
    button(QStringLiteral("SearchMNameBtn"))->setEnabled(full && has("Hund_MutterName") && !m_mutter.fromList);
    button(QStringLiteral("DelMNameBtn"))->setEnabled(full && has("Hund_MutterName"));
    button(QStringLiteral("VaterSznrSelBtn"))->setEnabled(full && has("Hund_VaterSZ"));
    button(QStringLiteral("MutterSznrSelBtn"))->setEnabled(full && has("Hund_MutterSZ"));
    button(QStringLiteral("SearchZuechterNameBtn"))->setEnabled(full);
    button(QStringLiteral("ZuechterNewBtn"))->setEnabled(full);
    button(QStringLiteral("DelZuechterNameBtn"))->setEnabled(full && has("Hund_ZuechtNName"));
    // Delete is only offered for a dog that exists.
    button(QStringLiteral("LoeschenBtn"))->setEnabled(!bNeuErfassen);
}

void THundeBearbForm::focusField(const QString& name)
{
    // m_focus remembers the target even when no widget has that name.
    m_focus = name;
    // The name may be a combo, as with SaveResult's "Hund_VaterRasse".
    if (QLineEdit* e = field(name))
        e->setFocus();
    else if (CodeComboBox* c = combo(name))
        c->setFocus();
}

void THundeBearbForm::BreedChosen()
{
    const QString breed = combo(QStringLiteral("Hund_Rasse"))->code();
    for (const char* c : {"Hund_VaterRasse", "Hund_MutterRasse"}) {
        CodeComboBox* parent = combo(QString::fromLatin1(c));
        // A breed code whose first three letters are "MIX" in any case, such as "Mix2", clears
        // both parent breeds. Any other code is copied to both.
        if (breed.left(3).toUpper() == QLatin1String("MIX"))
            parent->setCurrentIndex(-1);
        else
            parent->selectCode(breed);
    }
}

void THundeBearbForm::TakeParent(bool sire, const QSqlRecord& row)
{
    Parent& p = sire ? m_vater : m_mutter;
    // The parent's key and stat come from the search row, so the save links the dog to that
    // register entry.
    p.id = row.value(QStringLiteral("LFNR")).toInt();
    p.stat = row.value(QStringLiteral("STAT")).toInt();
    p.fromList = true;
    const QString pre = sire ? QStringLiteral("Hund_Vater") : QStringLiteral("Hund_Mutter");
    field(pre + QStringLiteral("Name"))->setText(row.value(QStringLiteral("NAME")).toString().trimmed());
    field(pre + QStringLiteral("SZ"))->setText(row.value(QStringLiteral("ZBNR")).toString().trimmed());
    field(pre + QStringLiteral("AKZ"))->setText(row.value(QStringLiteral("ABKZ")).toString().trimmed());
    combo(pre + QStringLiteral("Rasse"))->selectCode(row.value(QStringLiteral("RASS")).toString().trimmed());
    const bool own = IsOwn(p.stat);
    // The taken dog's texts stay editable only when it is an own dog.
    for (const char* part : {"Name", "SZ", "AKZ"})
        field(pre + QLatin1String(part))->setEnabled(own);
    combo(pre + QStringLiteral("Rasse"))->setEnabled(own);
    // fromList is now set, so the name search button turns off.
    updateButtons();
}

void THundeBearbForm::SearchParentByName(bool sire)
{
    (sire ? m_vater : m_mutter).fromList = false;
    const QString pre = sire ? QStringLiteral("Hund_Vater") : QStringLiteral("Hund_Mutter");
    // The search is for the name typed, limited to males ("R") or females ("H").
    m_dogSearch->setSearch(field(pre + QStringLiteral("Name"))->text().trimmed(), QString(), QString(), QString(), QString(),
                           sire ? QStringLiteral("R") : QStringLiteral("H"));
    if (m_dogSearch->exec() == QDialog::Accepted && m_dogSearch->rowCount() > 0)
        TakeParent(sire, m_dogSearch->current());
}

void THundeBearbForm::SearchParentByNumber(bool sire)
{
    const QString pre = sire ? QStringLiteral("Hund_Vater") : QStringLiteral("Hund_Mutter");
    const QString nr = field(pre + QStringLiteral("SZ"))->text().trimmed();
    if (nr.isEmpty())
        return;
    m_dogSearch->setSearch(QString(), nr, QString(), QString(), QString(), sire ? QStringLiteral("R") : QStringLiteral("H"));
    if (m_dogSearch->exec() == QDialog::Accepted && m_dogSearch->rowCount() > 0)
        TakeParent(sire, m_dogSearch->current());
}

void THundeBearbForm::ClearParent(bool sire)
{
    Parent& p = sire ? m_vater : m_mutter;
    p = Parent();
    // Clearing a parent puts back its no-parent marker, so the save sees no parent.
    p.id = sire ? NoSire : NoDam;
    const QString pre = sire ? QStringLiteral("Hund_Vater") : QStringLiteral("Hund_Mutter");
    for (const char* part : {"Name", "SZ", "AKZ"}) {
        field(pre + QLatin1String(part))->clear();
        field(pre + QLatin1String(part))->setEnabled(true);
    }
    combo(pre + QStringLiteral("Rasse"))->setEnabled(true);
    // The cleared parent takes the dog's breed again.
    combo(pre + QStringLiteral("Rasse"))->selectCode(combo(QStringLiteral("Hund_Rasse"))->code());
    updateButtons();
    focusField(pre + QStringLiteral("Name"));
}

void THundeBearbForm::TakeBreeder(const QSqlRecord& row)
{
    m_zuechter.adnr = row.value(QStringLiteral("ADNR")).toInt();
    m_zuechter.stat = row.value(QStringLiteral("STAT")).toInt();
    m_zuechter.fromList = true;
    field(QStringLiteral("Hund_ZuechtNName"))->setText(row.value(QStringLiteral("NNAM")).toString().trimmed());
    field(QStringLiteral("Hund_ZuechtVName"))->setText(row.value(QStringLiteral("VNAM")).toString().trimmed());
    field(QStringLiteral("Hund_ZuechtStr"))->setText(row.value(QStringLiteral("STR")).toString().trimmed());
    field(QStringLiteral("Hund_ZuechtHNr"))->setText(row.value(QStringLiteral("HNR")).toString().trimmed());
    field(QStringLiteral("Hund_ZuechtPlz"))->setText(row.value(QStringLiteral("PLZ")).toString().trimmed());
    field(QStringLiteral("Hund_ZuechtOrt"))->setText(row.value(QStringLiteral("ORT")).toString().trimmed());
    combo(QStringLiteral("Hund_ZuechtLkz"))->selectCode(row.value(QStringLiteral("LKZ")).toString().trimmed());
    // The membership number the breeder has (not the address key the old program showed).
    field(QStringLiteral("Hund_ZuechtMGlNr"))->setText(GetMitgliedsNr(m_db.db1(), m_zuechter.adnr));
    updateButtons();
}

void THundeBearbForm::SearchBreeder()
{
    // The address search is limited with AdrSearchFlag::NurZuechter and starts from the names
    // typed.
    m_adrSearch->flag = AdrSearchFlag::NurZuechter;
    m_adrSearch->sSearchNName = field(QStringLiteral("Hund_ZuechtNName"))->text().trimmed();
    m_adrSearch->sSearchVName = field(QStringLiteral("Hund_ZuechtVName"))->text().trimmed();
    if (m_adrSearch->exec() == QDialog::Accepted && m_adrSearch->rowCount() > 0)
        TakeBreeder(m_adrSearch->current());
}

void THundeBearbForm::NewBreeder()
{
    // An address editor set in m_adrEditor is used; otherwise a temporary one is made and
    // destroyed when this method returns.
    TAdrBearbForm* editor = m_adrEditor;
    std::unique_ptr<TAdrBearbForm> own;
    if (!editor) {
        own = std::make_unique<TAdrBearbForm>(m_db, this);
        editor = own.get();
    }
    editor->bNeuErfassen = true;
    editor->bFromExt = true;
    // Without a saved address, the breeder fields stay as they were.
    if (editor->exec() != QDialog::Accepted || editor->iAdrID <= 0)
        return;
    // Whoever is entered as a breeder is found by the breeder search from now on.
    try {
        EnsureZuechterFunc(m_db.db1(), editor->iAdrID);
    } catch (const DbError& e) {
        // A failure is reported, but the new address is still taken as the breeder.
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
    }
    // The record uses the column names of the search rows, so TakeBreeder serves both paths.
    QSqlRecord row;
    const AddressRecord a = LoadAddress(m_db.db1(), editor->iAdrID);
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, QString>>{
             {"ADNR", QString::number(a.adnr)}, {"STAT", QString::number(a.stat)}, {"NNAM", a.nachname}, {"VNAM", a.vorname},
             {"STR", a.strasse}, {"HNR", a.hnr}, {"PLZ", a.plz}, {"ORT", a.ort}, {"LKZ", a.land}}) {
        QSqlField f(QString::fromLatin1(name));
        f.setValue(value);
        row.append(f);
    }
    TakeBreeder(row);
}

void THundeBearbForm::ClearBreeder()
{
    for (const char* f : {"Hund_ZuechtVName", "Hund_ZuechtNName", "Hund_ZuechtStr", "Hund_ZuechtHNr", "Hund_ZuechtPlz", "Hund_ZuechtOrt", "Hund_ZuechtMGlNr"})
        field(QString::fromLatin1(f))->clear();
    combo(QStringLiteral("Hund_ZuechtLkz"))->setCurrentIndex(-1);
    // adnr goes back to 0, which means no breeder.
    m_zuechter = Breeder();
    updateButtons();
}

void THundeBearbForm::SaveBtnClick()
{
    // When the whelping date is refused, the focus goes to it and nothing is saved.
    if (!CheckDateInput(field(QStringLiteral("Hund_WurfTag"))->text(), Clock::today())) {
        focusField(QStringLiteral("Hund_WurfTag"));
        return;
    }
    DogStore::SaveResult r;
    try {
        // KeepUntouched puts back the stored values of fields left as shown. The number the dog
        // had when loaded lets SaveHund tell a changed number from the dog's own.
        r = SaveHund(m_db.db1(), Prompter::current(), KeepUntouched(dog(), m_loaded, m_stored), !bNeuErfassen, m_loaded.zbnr);
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    if (!r.saved) {
        // A refused save names the field to go to, and the window stays open.
        focusField(r.focus);
        return;
    }
    bSaved = true;
    iHundID = r.id;
    Q_EMIT AppEvents::instance().announce(QStringLiteral("Änderung wurde gespeichert !"));
    // The change is announced to the main window only when the editor was not opened from another
    // dialog.
    if (!bFromExt)
        Q_EMIT AppEvents::instance().masterDataChanged(false);
    // QDialog::done is called directly, which skips TEditorDialog::done and its question about
    // changes.
    QDialog::done(QDialog::Accepted);
}

void THundeBearbForm::LoeschenBtnClick()
{
    if (bNeuErfassen)
        return;
    // The texts are read before closing, for the list's new search.
    const Dog d = dog();
    bool deleted = false;
    try {
        deleted = DeleteHund(m_db.db1(), Prompter::current(), d.lfnr);
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
    }
    // Set even when nothing was deleted, so that closing asks no question about changes.
    bSaved = true;
    Q_EMIT searchAgain(d.name, d.zuechter.nachname, d.zbnr, d.tato, d.chip, field(QStringLiteral("Hund_WurfTag"))->text().trimmed());
    // After the list's own "nothing found", so that the confirmation is what stays on screen.
    if (deleted) {
        // A key of 0 keeps TfrHUnd::BearbeitenBtnClick from looking for the deleted dog.
        iHundID = 0;
        Q_EMIT AppEvents::instance().announce(QStringLiteral("Hund wurde gelöscht !"));
    }
    // Rejected when the deletion was refused or failed.
    QDialog::done(deleted ? QDialog::Accepted : QDialog::Rejected);
}
