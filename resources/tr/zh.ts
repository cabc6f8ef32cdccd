<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>Please check your network!</source>
        <translation>请检查您的网络！</translation>
    </message>
    <message>
        <source>Download failed,please try again later</source>
        <translation>下载失败，请稍后再试</translation>
    </message>
</context>
<context>
    <name>MLoginWidget</name>
    <message>
        <source>Login</source>
        <translation>家长验证</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
