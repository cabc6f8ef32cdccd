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
<context>
    <name>MLoginWindow</name>
    <message>
        <source>Welcome to Tarvel</source>
        <translation>欢迎来到 Tarvel</translation>
    </message>
    <message>
        <source>Account Id or Email</source>
        <translation>账号或邮箱</translation>
    </message>
    <message>
        <source>Input your Tarvel Id or Email</source>
        <translation>请输入您的 Tarvel 账号或邮箱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Forget your password?</source>
        <translation>忘记密码？</translation>
    </message>
    <message>
        <source>No Tarvel account yet,</source>
        <translation>还没有 Tarvel 账号，</translation>
    </message>
    <message>
        <source>Free Signup</source>
        <translation>免费注册</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>Please check your network!</source>
        <translation>请检查您的网络！</translation>
    </message>
    <message>
        <source>Are you wanting to bound this device with your account?</source>
        <translation>是否将本设备与您的账号绑定？</translation>
    </message>
</context>
</TS>
