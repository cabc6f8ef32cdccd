<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>MAppsComment</name>
    <message>
        <source>No comments yet</source>
        <translation>还没有评论</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>发表评论</translation>
    </message>
    <message>
        <source>Your comment could not be sent, please try again later</source>
        <translation>评论发送失败，请稍后再试</translation>
    </message>
</context>
<context>
    <name>MCommentEditWid</name>
    <message>
        <source>Click to score</source>
        <translation>点击评分</translation>
    </message>
    <message>
        <source>Edit comment</source>
        <translation>写评论</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Write what you think of it here</source>
        <translation>在这里写下你的想法吧</translation>
    </message>
    <message>
        <source>Please enter comments</source>
        <translation>请输入评论内容</translation>
    </message>
    <message>
        <source>Please score</source>
        <translation>请评分</translation>
    </message>
</context>
<context>
    <name>MRechargeTipsBox</name>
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
        <source>due to insufficient balance in your account, go to %1 get the coins</source>
        <translation>您的账户余额不足，请到 %1 获取金币</translation>
    </message>
    <message>
        <source>I know</source>
        <translation>我知道了</translation>
    </message>
</context>
</TS>
