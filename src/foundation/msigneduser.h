#pragma once
// Who is signed in, asked from outside the sign-in window: the user id from the saved
// sign-in and the address of the user's avatar picture.

#include <QString>

// The user id of this installation's saved sign-in (empty when there is none); refreshes
// g_tarvelSessionId for a real user. Callers assign the result to g_tarvelUid.
QString getTarvelUid();
// Fetches the avatar address of g_tarvelUid from the account service, sets g_headPortriatUrl
// and g_headPortriatReurl (the redirect target of the picture) and returns the latter.
QString getHeadPortriatUrl();
