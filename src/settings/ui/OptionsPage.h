#pragma once
// Base of the settings dialog's pages. A page loads its members from the dialog's settings cache,
// exchanges them with its controls in DoDataExchange, checks them when OK is pressed and stores
// them back. LoadPage and StorePage never touch controls: they run whether or not the page was
// ever shown.
//
// The dialog runs them in one pass: before it is shown, LoadPage and the exchange to the
// controls; on OK, one read of the controls and CheckValues per page, then StorePage. Members
// only carry values between the cache and the controls: what a control was loaded with, to give
// back while it is untouched, is kept by the exchange alone.

#include "settings/Setting.h"
#include "ui/common/SAPrefsSubDlg.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

class COptionsDlg;

class COptionsPage : public CSAPrefsSubDlg
{
    Q_OBJECT
public:
    explicit COptionsPage(COptionsDlg& owner);

    // Reads the controls and checks what they hold: false on the first bad value, told on its
    // field.
    bool ValidatePage();
    // The page's own rules over the values read from its controls, on OK for every page in
    // registration order, shown or not. On the first bad value the page reports it with FailOn
    // and returns false. Default: true.
    virtual bool CheckValues();
    // Members -> settings cache, after the dialog closed with OK. Default: nothing.
    virtual void StorePage();
    // Settings cache -> members, before the dialog is shown. Default: nothing.
    virtual void LoadPage();
    // After StorePage, once the dialog closed with OK: members -> the interface's own settings
    // (which live outside the block). Default: nothing.
    virtual void StoreInterfaceOptions();

protected:
    COptionsDlg& Owner() const { return m_owner; }
    std::size_t MaxTextBytes() const override;

    // A number setting as an edit field shows it: the decimal text of its low 32 bits, signed.
    std::string GetSettingNumberText(Setting setting) const;
    // Stores the leading integer of an edit field's text as a number setting.
    void SetSettingNumberFromText(Setting setting, std::string_view text);

    // Brings this page to the front, focuses `control`, shows `message` as a warning; returns
    // false so a check can `return FailOn(...)`.
    bool FailOn(QWidget* control, const QString& message);

private:
    COptionsDlg& m_owner;
};
