#pragma once
// Gives a test its own empty working directory and restores the process state afterwards.
// The client keeps everything relative to the working directory, so each test case that
// creates one starts from a clean installation.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TestWorkDir
{
public:
    TestWorkDir();
    ~TestWorkDir();
    TestWorkDir(const TestWorkDir &) = delete;
    TestWorkDir &operator=(const TestWorkDir &) = delete;

    bool isValid() const;
    QString path() const;                    // absolute, without a trailing separator
    QString filePath(const QString &relative) const;
    bool writeFile(const QString &relative, const QByteArray &content) const;
    QByteArray readFile(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
    QByteArray m_previousServices;
    bool m_hadServices = false;
};
