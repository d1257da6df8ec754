#pragma once
// The controls the user and the group general page share: the enable box, the user limit box,
// the two connection limits, the TLS box and the description, with their values, check and
// store. Each page places them in its own layout.

#include "accounts/AccountLimits.h"

#include <QString>
#include <string>

class CDataExchange;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class t_group;

class CAccountGeneralFields
{
public:
    CAccountGeneralFields(QWidget* page, const QString& enableLabel, const QString& descriptionNote);

    // The rows from the user limit box to the TLS box, starting at `row`; returns the next row.
    int AddLimitRows(QGridLayout* grid, int row);

    // Values <-> controls. The boxes show their stored values as the current three-state
    // setting allows; a box left as shown gives its stored value back.
    void Exchange(CDataExchange& dx);
    // Only the enable and the user limit box, which may offer "as the group".
    void ExchangeAsGroupBoxes(CDataExchange& dx);
    // The record's values (nullptr: cleared). asGroup: the boxes offer "as the group".
    void Load(const t_group* account, bool asGroup);
    // The limit check on the values last read; focuses the field at fault.
    QString Check();
    void Save(t_group& account) const;

    void SetEnabled(bool enabled);
    // The boxes that may take "as the group"; require-TLS follows separately, see the user page.
    void SetAsGroupStyle(QCheckBox* box, bool asGroup);

    QCheckBox* enableBox;
    QCheckBox* ignoreUserLimitBox;
    QLineEdit* maxConnectionsEdit;
    QLineEdit* perAddressEdit;
    QCheckBox* requireTlsBox;
    QGroupBox* descriptionBox;
    QPlainTextEdit* descriptionEdit;

    // Stored values, also those no box state means (3, or 5 in requireTls' byte); after a read,
    // a box's state where the administrator changed it.
    int accessEnabled = 0;
    int ignoreUserLimit = 0;
    int requireTls = 0;
    std::string maxConnections;
    std::string perAddress;
    std::string description;

private:
    static void ExchangeBox(CDataExchange& dx, QCheckBox* box, int& value, TriStateKind kind);
};
