#pragma once
// The city page of the online-course browser: the pupil walks down the area tree to a
// province, a city and, where the city has them, a district, and saves that choice as the
// pupil's city with the account service. Created, sized and deleted by the browser.

#include "mregionpage.h"

class QPushButton;

class MDistrictSelecter : public MRegionPage
{
    Q_OBJECT
public:
    MDistrictSelecter(int mode, QWidget *parent = nullptr);
    ~MDistrictSelecter() override;

    void showSaveResult(bool saved);
    bool isSaved() const { return m_saved; }
    bool isSaving() const { return m_saving; }
    QPushButton *submitButton() const { return m_submit; }

public slots:
    void initVScroolWidget();
    void initAreaListWidget() override;
    void onTagLabelClicked() override;
    void onBtnClicked() override;
    void seeDetails();
    // Saves the chosen city (the Submit button).
    void showDemo();

protected:
    void writeTexts() override;

private:
    QPushButton *m_submit = nullptr;
    bool m_saved = false;
    bool m_saving = false;   // the city save waits for the service
};
