<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>pictura::manager::TMainFrm</name>
    <message numerus="yes">
        <source>%n picture(s) could not be shown and were skipped.</source>
        <translation>
            <numerusform>%n picture could not be shown and was skipped.</numerusform>
            <numerusform>%n pictures could not be shown and were skipped.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Total %n photo(s)</source>
        <translation>
            <numerusform>Total %n photo</numerusform>
            <numerusform>Total %n photos</numerusform>
        </translation>
    </message>
</context>
</TS>
