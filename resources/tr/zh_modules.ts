<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>MModuleBrowser</name>
    <message>
        <source>Please check your network!</source>
        <translation>请检查您的网络！</translation>
    </message>
    <message>
        <source>Junior middle school</source>
        <translation>初中</translation>
    </message>
    <message>
        <source>Senior middle school</source>
        <translation>高中</translation>
    </message>
    <message>
        <source>Please select your city</source>
        <translation>请选择您所在的城市</translation>
    </message>
</context>
</TS>
