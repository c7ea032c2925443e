#pragma once
// What an ODF document holds, as odf_facts.py prints it (QV_ODF_FACTS names the script): its
// zip entries, and per text body, sheet or slide the picture frames and the texts.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

inline QJsonObject OdfFacts(const QString& document)
{
    QProcess reader;
    reader.start("/usr/bin/python3", {QV_ODF_FACTS, document});
    reader.waitForFinished(30000);
    const QJsonDocument json = QJsonDocument::fromJson(reader.readAllStandardOutput());
    EXPECT_TRUE(json.isObject()) << reader.readAllStandardError().toStdString();
    return json.object();
}

} // namespace testsupport
