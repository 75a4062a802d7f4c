#pragma once
// A card of one side with ten texts of a company's card, as the benches that draw cards from the
// service (templates, the client pool's pairs) feed them.
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/ecard.h"

#include <QString>

#include <memory>

namespace benchcards {

inline QString TenTextCardXml()
{
    TECard card;
    TCardSide* side = card.AddSide(std::make_unique<TCardSide>());
    side->SideNo = 1;
    const int kinds[] = {101, 102, 103, 104, 131, 132, 133, 135, 179, 181};
    for (int i = 0; i < 10; ++i) {
        TCardText* text = side->AddItem(std::make_unique<TCardText>());
        text->Kind = kinds[i];
        text->ChangeText(QStringLiteral("北京示例科技有限公司 %1").arg(i));
        text->SetLeftMM(5 + (i % 2) * 40);
        text->SetTopMM(4 + (i / 2) * 9);
    }
    return card.SaveToXml(0);
}

}  // namespace benchcards
