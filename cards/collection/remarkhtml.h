#pragma once
#include "records/companyrecords.h"

#include <QList>
#include <QString>

// The remark page of a card: one header line (time and writer) and one block per remark, in
// list order. Writers and texts come from other users: they are escaped, then their line
// breaks (CR LF, LF or CR) become "<br/>". A null list gives the page without remarks.
QString BuildRemarkHtml(const QList<tagViewCardRemarknewParam>* remarks);
// The same page holding only the remarks [from, to) of `remarks`: appended in turn to the end of
// the page of the remarks before them, it reads as the whole page.
QString BuildRemarkHtml(const QList<tagViewCardRemarknewParam>& remarks, qsizetype from, qsizetype to);
