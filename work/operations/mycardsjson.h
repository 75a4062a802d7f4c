#pragma once
#include "records/cardrecords.h"

#include <QString>

#include <memory>
#include <vector>

// The user's own cards for the web pages, as a JSON array of {"id","name","alias"} objects
// (name and alias both the card's alias), members in that order, no white space, the default
// card first. Only cards of source 0 to 99 are listed. "" (not "[]") when the user has no such
// card or the list could not be fetched. Asks the service (enumcard_s, getdefaultcard); call it
// on a worker thread.
QString BuildMyCardsJson();

// The text of BuildMyCardsJson for a fetched list and the default card's id ("" for none).
QString MyCardsJson(std::vector<std::unique_ptr<tagEnumcard_sParam>> cards, const QString& defaultId);
