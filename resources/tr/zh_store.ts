<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>MDownloadItemDelegate</name>
    <message>
        <source>Unknow</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>Installing</source>
        <translation>正在安装</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>已安装</translation>
    </message>
    <message>
        <source>Uninstalling</source>
        <translation>正在卸载</translation>
    </message>
</context>
<context>
    <name>MMarketWebWidget</name>
    <message>
        <source>Go Back</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>Go Forward</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Load failed, please refresh or check your network</source>
        <translation>加载失败，请刷新或检查网络</translation>
    </message>
</context>
<context>
    <name>MTipsBox</name>
    <message>
        <source>Coin balance</source>
        <translation>金币余额</translation>
    </message>
    <message>
        <source>reverence</source>
        <translation>尊敬的</translation>
    </message>
    <message>
        <source>users</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>I know</source>
        <translation>我知道了</translation>
    </message>
    <message>
        <source>The balance in your account is not enough for this package. Ask your parents to top up your coins at %1.</source>
        <translation>你账户里的金币不够购买这个应用啦。请让爸爸妈妈到 %1 为你充值金币。</translation>
    </message>
</context>
<context>
    <name>TPADownloadManager</name>
    <message>
        <source>Score:</source>
        <translation>评分：</translation>
    </message>
</context>
</TS>
