<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>StringTable</name>
    <message>
        <source>No more pictures to show</source>
        <translation>Keine weiteren Bilder</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TNewDirDlg</name>
    <message>
        <source>New folder</source>
        <translation>Neuer Ordner</translation>
    </message>
</context>
</TS>
