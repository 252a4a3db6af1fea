#pragma once
// A declared file type: a name, Mac type and creator codes and a list of
// file-name extensions. On this platform the codes are plain data.

#include <QString>

namespace fw {

class FileType {
public:
    QString Name() const { return name_; }
    void setName(const QString& n) { name_ = n; }
    QString MacType() const { return macType_; }
    void setMacType(const QString& t) { macType_ = t; }
    QString MacCreator() const { return macCreator_; }
    void setMacCreator(const QString& c) { macCreator_ = c; }
    QString Extensions() const { return extensions_; }
    void setExtensions(const QString& e) { extensions_ = e; }

private:
    QString name_, macType_, macCreator_, extensions_;
};

}  // namespace fw
