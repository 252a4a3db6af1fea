#pragma once
// A declared file type: a name, Mac type and creator codes and a list of
// file-name extensions. On this platform the codes are plain data.
//
// Framework's own (PascalCase): FileType, Name, MacType, Extensions; setX sets X. Ours (camelCase): make.

#include <QString>
#include <memory>

namespace fw {

class FileType {
public:
    // A file type with these name and codes and no extensions.
    static std::unique_ptr<FileType> make(const QString& name, const QString& macType, const QString& macCreator) {
        auto type = std::make_unique<FileType>();
        type->setName(name);
        type->setExtensions(QString());
        type->setMacType(macType);
        type->setMacCreator(macCreator);
        return type;
    }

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
