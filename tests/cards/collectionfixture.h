#pragma once
#include "core/data/tdmother_store.h"
#include "core/keyring/memorykeyring.h"
#include "core/store/cardcache.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/work/standinfixture.h"

#include <QImage>
#include <QJsonDocument>

#include <memory>

// The stand-in with the demo account's seeded collection (250 cards S0001.., folders F1-F3,
// logos and photos), the demo user logged in, a data folder of its own with its local
// store open, and the card cache holding the same collection, as after the card sync.
// Message boxes are scripted.
class CollectionFixture : public StandinFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The colour of the seeded logo of card n (cards with an even n have one) and of the
    // photo of the user of card n (cards 1-100).
    static QColor LogoColour(int n) { return QColor(40 + n % 200, 90, 160); }
    static QColor PhotoColour(int n) { return QColor(200, 80 + n % 150, 60); }
    // Writes a one-colour PNG as the logo cache file of `id`.
    static void CacheLogo(const QString& id, const QColor& colour, int side = 8);

    // Runs the event loop until `done` or `ms` have passed; the value of `done`.
    static bool WaitFor(const std::function<bool()>& done, int ms = 5000);

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    TMemoryKeyring keyring;
    std::unique_ptr<TdmOtherStore> store;
    std::unique_ptr<TSqliteMethod> cache;
};
