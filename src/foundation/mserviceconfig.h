#pragma once
// Base addresses of the platform's web services, read from the installation's services file
// ("services.ini" in the working directory, or the file named by TARVEL_SERVICES).
// This is the only place that knows a host; every request builds its address from here.

#include <QString>

class MServiceConfig
{
public:
    enum Service {
        Market,
        Account,
        Exam,
        QuestionsAnswers,
        School,
        WebSite,
        ReadingShop,
        Translation,
        WebSearch,
        Encyclopedia
    };

    // The base address without a trailing "/".
    static QString baseUrl(Service service);
    // The base address joined with a relative path (exactly one "/" between them). Empty (no
    // address: every request to it fails) when a path segment is "." or ".." (an id of that
    // value), which would otherwise send the request to another path.
    static QString url(Service service, const QString &path);
    // The key of a service in the services file ("market", "account", "exam", "qa", ...).
    static QString key(Service service);
    // True when the services file names at least one address.
    static bool isConfigured();
    // Other values of the installation kept in the same file, group [installation]
    // (product key, package password and the like); secrets are never logged.
    static QString installationValue(const QString &key, const QString &defaultValue);
    // Forgets what was read, so the next call reads the file again (tests change it).
    static void reload();
    // The file that is read.
    static QString filePath();
};
