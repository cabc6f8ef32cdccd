<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MChooseSchoolWidget</name>
    <message>
        <source>Please choose your school and class</source>
        <translation>请选择你的学校和班级</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>grade</source>
        <translation>年级</translation>
    </message>
    <message>
        <source>courses</source>
        <translation>课程</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>See Details</source>
        <translation>查看详情</translation>
    </message>
    <message>
        <source>Input student number and class password:</source>
        <translation>请输入学号和班级密码：</translation>
    </message>
    <message>
        <source>Student number:</source>
        <translation>学号：</translation>
    </message>
    <message>
        <source>Class password:</source>
        <translation>班级密码：</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Subscribe Courses</source>
        <translation>订阅课程</translation>
    </message>
    <message>
        <source>Congratunations! Regist class successfully</source>
        <translation>恭喜你！成功加入班级</translation>
    </message>
    <message>
        <source>Oh, It&apos;s failed</source>
        <translation>哎呀，没有成功</translation>
    </message>
</context>
<context>
    <name>MDialogWidget</name>
    <message>
        <source>Oops...</source>
        <translation>哎呀……</translation>
    </message>
</context>
<context>
    <name>MDistrictSelecter</name>
    <message>
        <source>Please select your city</source>
        <translation>请选择你所在的城市</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Congratunations! Submit success</source>
        <translation>恭喜你！提交成功</translation>
    </message>
    <message>
        <source>Oh, It&apos;s failed</source>
        <translation>哎呀，没有成功</translation>
    </message>
</context>
<context>
    <name>MJsonDownAndAnalysis</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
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
<context>
    <name>MMessageDialog</name>
    <message>
        <source>Oops...</source>
        <translation>哎呀……</translation>
    </message>
</context>
<context>
    <name>MRaruduZudoziHomewidget</name>
    <message>
        <source>Your time is out!</source>
        <translation>你的时间到了！</translation>
    </message>
    <message>
        <source>Please check your network!</source>
        <translation>请检查您的网络！</translation>
    </message>
    <message>
        <source>Your pass word is wrong!</source>
        <translation>密码错误！</translation>
    </message>
</context>
<context>
    <name>MRegionPage</name>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Invite teacher</source>
        <translation>邀请老师</translation>
    </message>
    <message>
        <source>It&apos;s Empty, It&apos;s Nothing</source>
        <translation>这里空空的，什么也没有</translation>
    </message>
</context>
<context>
    <name>MyLoadgButtom</name>
    <message>
        <source>Pull-up or Click see more</source>
        <translation>上拉或点击查看更多</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>正在加载……</translation>
    </message>
    <message>
        <source>There is no more data</source>
        <translation>没有更多内容了</translation>
    </message>
    <message>
        <source>Loading failed,please click reset loading...</source>
        <translation>加载失败，请点击重新加载……</translation>
    </message>
</context>
<context>
    <name>MyLoadgTop</name>
    <message>
        <source>Last updated:</source>
        <translation>最后更新：</translation>
    </message>
    <message>
        <source>Drop-down can refresh</source>
        <translation>下拉可以刷新</translation>
    </message>
    <message>
        <source>Loose to refresh</source>
        <translation>松开即可刷新</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>正在加载</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>province/city</source>
        <translation>省/直辖市</translation>
    </message>
    <message>
        <source>city/district</source>
        <translation>市/区</translation>
    </message>
    <message>
        <source>county/district</source>
        <translation>县/区</translation>
    </message>
    <message>
        <source>school</source>
        <translation>学校</translation>
    </message>
    <message>
        <source>grade</source>
        <translation>年级</translation>
    </message>
    <message>
        <source>class</source>
        <translation>班级</translation>
    </message>
    <message>
        <source>courses</source>
        <translation>课程</translation>
    </message>
</context>
</TS>
