#pragma once
// Tells the home screen which pages stand behind its tiles in this client and which objects
// work behind them. Called once by start-up before the home screen is created.
//
// Tile key          page class (its file is the lower-case class name)
// login             MUserInfoWidgetWin          (market; the sign-in itself needs no page)
// subscription      MSubmoduleFlatStyleWidget   (modules, module 654)
// gifts             MGiftWidget                 (market)
// onlinetest        MSubmoduleFlatStyleWidget   (modules, module 616)
// store             MMarketView                 (market)
// settings          MSettingsWidget             (settings)
// mycourse          MSubmoduleFlatStyleWidget   (modules, module 653)
// questionsanswers  MQuestionWidget             (qa)
// onlinecourse      MCityClass                  (modules, module 738)
// navigation        MSubmoduleFlatStyleWidget   (modules, module 197)
// onlineeducation   MSubmoduleFlatStyleWidget   (modules, module 4057)
// onlinenote        MyNotesWidget               (notes)
// theme             MOnlineWallpaper            (home)
// A key whose page is not registered in registerHomeScreen() does nothing when tapped.
// No tile opens the reading shelf (MCloudReader, reading); MCloudReader::open() makes it.

namespace HomeRegistration {
void registerHomeScreen();
}
