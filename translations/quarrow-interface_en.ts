<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutBox</name>
    <message>
        <source>关于 Quarrow Server</source>
        <translation>About Quarrow Server</translation>
    </message>
    <message>
        <source>许可证: GNU 通用公共许可证第 3 版或更新的版本 (%1)</source>
        <translation>Licence: GNU General Public License, version 3 or later (%1)</translation>
    </message>
    <message>
        <source>主页: &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;</source>
        <translation>Home page: &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CAccountGeneralFields</name>
    <message>
        <source>忽略服务器的用户限制(&amp;B)</source>
        <translation>&amp;Bypass the server&apos;s user limit</translation>
    </message>
    <message>
        <source>强制用户登录时使用 SSL(&amp;F)</source>
        <translation>&amp;Force SSL for user login</translation>
    </message>
    <message>
        <source>描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>最大连接数(&amp;X):</source>
        <translation>Ma&amp;ximum connections:</translation>
    </message>
    <message>
        <source>每 IP 连接数限制(&amp;L):</source>
        <translation>Connection &amp;limit per IP:</translation>
    </message>
</context>
<context>
    <name>CAccountIpFilterPage</name>
    <message>
        <source>无效的 IP 地址/IP 段/掩码</source>
        <translation>Invalid IP address, range or mask</translation>
    </message>
    <message>
        <source>不允许下列 IP 地址连接到服务器(黑名单):</source>
        <translation>These IP addresses may not connect to the server (blacklist):</translation>
    </message>
    <message>
        <source>允许下列 IP 地址连接到服务器(白名单):</source>
        <translation>These IP addresses may connect to the server (whitelist):</translation>
    </message>
    <message>
        <source>除了单个 IP 地址之外，还可以使用通配符、IP 段、“IP/子网”格式，或者用斜杠括起来的正则表达式来过滤主机名。默认情况下所有人都可以连接；你可以禁止单个 IP 地址或 IP 段，在禁止所有地址之后，还可以用白名单允许单个 IP 地址或 IP 段连接。</source>
        <translation>Besides single IP addresses you can enter wildcards, ranges, the &quot;IP/subnet&quot; form, or a regular expression between slashes to filter host names. By default everyone may connect; you can ban single IP addresses or ranges, and after banning all addresses, allow single addresses or ranges with the whitelist.</translation>
    </message>
</context>
<context>
    <name>CAccountPageDialog</name>
    <message>
        <source>添加(&amp;A)</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>移除(&amp;R)</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>重命名(&amp;N)</source>
        <translation>Re&amp;name</translation>
    </message>
    <message>
        <source>常规</source>
        <translation>General</translation>
    </message>
    <message>
        <source>共享文件夹</source>
        <translation>Shared folders</translation>
    </message>
    <message>
        <source>速度限制</source>
        <translation>Speed limits</translation>
    </message>
    <message>
        <source>IP 过滤</source>
        <translation>IP filter</translation>
    </message>
    <message>
        <source>数据超出了服务器数据块的容量。</source>
        <translation>the data exceed what a server block can hold.</translation>
    </message>
    <message>
        <source>帐户设置</source>
        <translation> the account settings</translation>
    </message>
    <message>
        <source>更名(&amp;N)</source>
        <translation>Re&amp;name</translation>
    </message>
    <message>
        <source>复制(&amp;Y)</source>
        <translation>Cop&amp;y</translation>
    </message>
</context>
<context>
    <name>CAccountSpeedLimitPage</name>
    <message>
        <source>下载速度限制</source>
        <translation>Download speed limit</translation>
    </message>
    <message>
        <source>默认(&amp;T)</source>
        <translation>Defaul&amp;t</translation>
    </message>
    <message>
        <source>无限制(&amp;I)</source>
        <translation>No l&amp;imit</translation>
    </message>
    <message>
        <source>固定速度限制为(&amp;C):</source>
        <translation>&amp;Constant limit of:</translation>
    </message>
    <message>
        <source>使用速度限制规则(&amp;S):</source>
        <translation>Use speed limit rule&amp;s:</translation>
    </message>
    <message>
        <source>忽略服务器下载速度限制(&amp;B)</source>
        <translation>&amp;Bypass the server&apos;s download speed limit</translation>
    </message>
    <message>
        <source>上传速度限制</source>
        <translation>Upload speed limit</translation>
    </message>
    <message>
        <source>默认(&amp;F)</source>
        <translation>De&amp;fault</translation>
    </message>
    <message>
        <source>无限制(&amp;L)</source>
        <translation>No &amp;limit</translation>
    </message>
    <message>
        <source>固定速度限制为(&amp;N):</source>
        <translation>Co&amp;nstant limit of:</translation>
    </message>
    <message>
        <source>使用速度限制规则(&amp;E):</source>
        <translation>Use speed limit rul&amp;es:</translation>
    </message>
    <message>
        <source>忽略服务器上传速度限制(&amp;Y)</source>
        <translation>B&amp;ypass the server&apos;s upload speed limit</translation>
    </message>
    <message>
        <source>kB/秒</source>
        <translation>kB/s</translation>
    </message>
</context>
<context>
    <name>CDeleteGroupInUseDlg</name>
    <message>
        <source>将用户分配到该组中(&amp;A):</source>
        <translation>&amp;Assign the users to this group:</translation>
    </message>
    <message>
        <source>删除受影响的用户帐户(&amp;D)</source>
        <translation>&amp;Delete the affected user accounts</translation>
    </message>
    <message>
        <source>删除正在使用的组</source>
        <translation>Delete a group in use</translation>
    </message>
    <message>
        <source>当然仍然有用户正在使用你想要删除的组“%1”。</source>
        <translation>Users still belong to the group &quot;%1&quot; that you want to delete.</translation>
    </message>
    <message>
        <source>-- 无 --</source>
        <translation>-- none --</translation>
    </message>
    <message>
        <source>新建组(&amp;N):</source>
        <translation>&amp;New group:</translation>
    </message>
</context>
<context>
    <name>CEnterSomething</name>
    <message>
        <source>添加用户组|请输入你想要添加的用户组的名称。</source>
        <translation>Add user group|Enter the name of the group to add.</translation>
    </message>
    <message>
        <source>复制用户组|请输入复制后该用户组的名称。</source>
        <translation>Copy user group|Enter the name of the copy.</translation>
    </message>
    <message>
        <source>复制用户帐户|请输入复制后该用户帐户的名称。</source>
        <translation>Copy user account|Enter the name of the copy.</translation>
    </message>
    <message>
        <source>重命名帐户|请输入你想要重命名的用户帐户的新名称</source>
        <translation>Rename account|Enter the account&apos;s new name</translation>
    </message>
    <message>
        <source>输入目录别名|你必须为每一个别名都输入完整的物理路径。
例如:“C:\pub\somedir”将会在文件夹“c:\pub\”中创建指向目标文件夹的别名“somedir”。
另外，你可以使用符号“|”来分隔多个别名。</source>
        <translation>Enter folder aliases|Each alias must be a full path.
For example, &quot;C:\pub\somedir&quot; creates the alias &quot;somedir&quot; in the folder &quot;c:\pub\&quot;, pointing to the target folder.
Separate several aliases with &quot;|&quot;.</translation>
    </message>
    <message>
        <source>你必须输入一个字符串!</source>
        <translation>You must enter a text!</translation>
    </message>
</context>
<context>
    <name>CGenerateCertificateDlg</name>
    <message>
        <source>生成证书</source>
        <translation>Generate certificate</translation>
    </message>
    <message>
        <source>%1 位</source>
        <translation>%1 bits</translation>
    </message>
    <message>
        <source>(当前的客户端会拒绝该密钥)</source>
        <translation>(current clients refuse this key)</translation>
    </message>
    <message>
        <source>密钥大小(&amp;K):</source>
        <translation>&amp;Key size:</translation>
    </message>
    <message>
        <source>国家代码(&amp;D) (2 位数字):</source>
        <translation>Country co&amp;de (2 letters):</translation>
    </message>
    <message>
        <source>州/省(&amp;F):</source>
        <translation>State or province (&amp;F):</translation>
    </message>
    <message>
        <source>地区(&amp;L) (城市):</source>
        <translation>&amp;Locality (city):</translation>
    </message>
    <message>
        <source>组织(&amp;O):</source>
        <translation>&amp;Organisation:</translation>
    </message>
    <message>
        <source>组织单位(&amp;U):</source>
        <translation>Organisational &amp;unit:</translation>
    </message>
    <message>
        <source>联系 &amp;E-Mail:</source>
        <translation>Contact &amp;e-mail:</translation>
    </message>
    <message>
        <source>通用名称(&amp;C) (服务器地址):</source>
        <translation>&amp;Common name (server address):</translation>
    </message>
    <message>
        <source>将密钥与证书保存到该文件(&amp;S):</source>
        <translation>&amp;Save the key and certificate to this file:</translation>
    </message>
    <message>
        <source>浏览(&amp;B)</source>
        <translation>&amp;Browse</translation>
    </message>
    <message>
        <source>生成证书(&amp;G)</source>
        <translation>&amp;Generate certificate</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>该对话框将会帮你创建一个用于让 Quarrow Server 接受 SSl/TLS 连接的新私钥以及一个自签证书。</source>
        <translation>This dialog creates a new private key and a self-signed certificate with which Quarrow Server accepts SSL/TLS connections.</translation>
    </message>
    <message>
        <source>请填写下列必要的信息。错误的、不完整的信息将会影响客户端的正常识别。</source>
        <translation>Fill in the information below. Wrong or incomplete information keeps clients from identifying the server properly.</translation>
    </message>
    <message>
        <source>证书生成所耗费的时间将依赖于密钥的大小。</source>
        <translation>How long generating the certificate takes depends on the key size.</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>请输入一个 2 位数字的国家代码</source>
        <translation>Enter a two-letter country code</translation>
    </message>
    <message>
        <source>请输入一个文件名称</source>
        <translation>Enter a file name</translation>
    </message>
    <message>
        <source>证书已被成功生成。
文件: %1</source>
        <translation>The certificate has been generated.
File: %1</translation>
    </message>
    <message>
        <source>
该文件原来的权限允许他人访问，现已改为只有所有者可读写 (0600)。</source>
        <translation>
The file&apos;s permissions let others read it; they are now read and write for the owner only (0600).</translation>
    </message>
    <message>
        <source>无法生成证书。</source>
        <translation>The certificate could not be generated.</translation>
    </message>
    <message>
        <source>
原因: </source>
        <translation>
Reason: </translation>
    </message>
</context>
<context>
    <name>CGroupsDlg</name>
    <message>
        <source>组</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>组(&amp;G)</source>
        <translation>&amp;Groups</translation>
    </message>
    <message>
        <source>你不可以输入一个已存在的组名</source>
        <translation>A group of this name exists already</translation>
    </message>
</context>
<context>
    <name>CGroupsDlgGeneral</name>
    <message>
        <source>允许组内用户进行访问。</source>
        <translation>Let the group&apos;s users log in.</translation>
    </message>
    <message>
        <source>你可以为上面的组输入一些备注信息</source>
        <translation>Notes about the group above</translation>
    </message>
</context>
<context>
    <name>CLogToolsBar</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>在日志中查找</source>
        <translation>Find in the log</translation>
    </message>
    <message>
        <source>会话 ID、帐户或 IP</source>
        <translation>Session ID, account or IP</translation>
    </message>
    <message>
        <source>按会话 ID、帐户或 IP 筛选日志</source>
        <translation>Filter the log by session ID, account or IP</translation>
    </message>
    <message>
        <source>只显示包含此文本的行</source>
        <translation>Only lines containing this text</translation>
    </message>
    <message>
        <source>只显示包含此文本的日志行</source>
        <translation>Show only log lines that contain this text</translation>
    </message>
    <message>
        <source>暂停(&amp;P)</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>暂停显示新的日志行</source>
        <translation>Stop showing new log lines for now</translation>
    </message>
    <message>
        <source>上一个 (Shift+F3)</source>
        <translation>Previous (Shift+F3)</translation>
    </message>
    <message>
        <source>下一个 (F3)</source>
        <translation>Next (F3)</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Types</translation>
    </message>
    <message>
        <source>显示哪些类型的行</source>
        <translation>Which types of line to show</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>错误 (红色)</source>
        <translation>Errors (red)</translation>
    </message>
    <message>
        <source>深蓝</source>
        <translation>Dark blue</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>把显示的日志保存到文件</source>
        <translation>Save the log as shown to a file</translation>
    </message>
    <message>
        <source>纯文本(&amp;T)...</source>
        <translation>Plain &amp;text...</translation>
    </message>
    <message>
        <source>RTF 格式(&amp;R)...</source>
        <translation>&amp;RTF...</translation>
    </message>
    <message>
        <source>关闭 (Esc)</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>%1 行等待</source>
        <translation>%1 lines waiting</translation>
    </message>
</context>
<context>
    <name>CNewUserDlg</name>
    <message>
        <source>添加用户帐户</source>
        <translation>Add user account</translation>
    </message>
    <message>
        <source>&lt;无&gt;</source>
        <translation>&lt;none&gt;</translation>
    </message>
    <message>
        <source>请输入将要被添加的用户帐户的名称(&amp;N):</source>
        <translation>&amp;Name of the user account to add:</translation>
    </message>
    <message>
        <source>该用户为下列组的成员(&amp;G):</source>
        <translation>The user is a member of this &amp;group:</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>COptionsAdminInterfacePage</name>
    <message>
        <source>更改管理密码(&amp;C):</source>
        <translation>&amp;Change the administration password:</translation>
    </message>
    <message>
        <source>重要:</source>
        <translation>Important:</translation>
    </message>
    <message>
        <source>管理界面监听端口(&amp;P):</source>
        <translation>Administration &amp;port:</translation>
    </message>
    <message>
        <source>将管理界面与下列 IP 地址绑定(&amp;B):</source>
        <translation>&amp;Bind the administration interface to these IP addresses:</translation>
    </message>
    <message>
        <source>允许连接到管理界面的 &amp;IP 地址:</source>
        <translation>&amp;IP addresses allowed to connect to the administration interface:</translation>
    </message>
    <message>
        <source>使用“*”绑定到所有地址。
“127.0.0.1”为默认绑定地址，它将永远存在并且无法被删除。</source>
        <translation>&quot;*&quot; binds to all addresses.
&quot;127.0.0.1&quot; is always bound and cannot be removed.</translation>
    </message>
    <message>
        <source>你可以在 IP 地址中使用通配符。 (例如: 123.234.12?.*)
服务器总是允许“127.0.0.1”连接到管理界面。</source>
        <translation>IP addresses may hold wildcards (for example 123.234.12?.*).
The server always lets &quot;127.0.0.1&quot; connect to the administration interface.</translation>
    </message>
    <message>
        <source>新密码(&amp;N):</source>
        <translation>&amp;New password:</translation>
    </message>
    <message>
        <source>重新输入新密码(&amp;R):</source>
        <translation>&amp;Repeat the new password:</translation>
    </message>
    <message>
        <source>出于对安全的考虑，管理界面设置仅允许使用本地连接进行更改。如果你当前未使用本地连接 (使用 127.0.0.1 作为服务器 IP)，那么对该页的所有更改都将会被服务器忽略。</source>
        <translation>For safety the administration interface settings can only be changed over a local connection. Unless you are connected locally (127.0.0.1 as the server&apos;s IP), the server ignores every change on this page.</translation>
    </message>
    <message>
        <source>如果你需要使用远程管理，那么你将必须要设置一个密码。</source>
        <translation>Remote administration needs a password.</translation>
    </message>
    <message>
        <source>密码至少应该为 6 个字符。留空则表示删除密码。（仅在勾选“更改管理密码”时；删除前会先询问。不勾选则保留当前密码。）</source>
        <translation>The password needs at least 6 characters. Empty removes the password (only with &quot;Change the administration password&quot; ticked; you are asked first). Unticked, the current password stays.</translation>
    </message>
    <message>
        <source>管理界面的端口必须在 1 - 65535 之间。</source>
        <translation>The administration port must be between 1 and 65535.</translation>
    </message>
    <message>
        <source>无效的 IP 地址/IP 段/掩码</source>
        <translation>Invalid IP address, range or mask</translation>
    </message>
    <message>
        <source>管理密码至少需要为 6 个字符。</source>
        <translation>The administration password needs at least 6 characters.</translation>
    </message>
    <message>
        <source>管理密码不匹配。</source>
        <translation>The administration passwords do not match.</translation>
    </message>
    <message>
        <source>确实要删除管理密码吗？删除后登录管理接口将不再需要密码。</source>
        <translation>Really remove the administration password? Logging on to the administration interface then needs no password.</translation>
    </message>
</context>
<context>
    <name>COptionsAutobanPage</name>
    <message>
        <source>启用自动禁止(&amp;E)</source>
        <translation>&amp;Enable autoban</translation>
    </message>
    <message>
        <source>禁止(&amp;F)</source>
        <translation>Ban a&amp;fter</translation>
    </message>
    <message>
        <source>永久禁止(&amp;P)</source>
        <translation>Ban &amp;permanently</translation>
    </message>
    <message>
        <source>禁止在一小时内登录失败(&amp;B)</source>
        <translation>&amp;Ban IP addresses that failed to log in</translation>
    </message>
    <message>
        <source>次的 IP 地址。 (最小值: 10)</source>
        <translation>times within an hour (at least 10).</translation>
    </message>
    <message>
        <source>禁止</source>
        <translation>Ban for</translation>
    </message>
    <message>
        <source>小时。 (1-999)</source>
        <translation>hours (1-999).</translation>
    </message>
    <message>
        <source>Quarrow Server 在客户端多次登录失败之后已经会拒绝该客户端继续登录。自动禁止可以在一段时间内禁止那些登录失败次数过多的 IP 地址。</source>
        <translation>Quarrow Server already refuses a client after several failed logins. Autoban bans IP addresses with too many failed logins for a while.</translation>
    </message>
    <message>
        <source>注意: 攻击者可以利用自动禁止功能进行拒绝服务攻击，例如使用他人的 IP 地址故意登录失败。</source>
        <translation>Note: an attacker can use autoban for denial of service, for example by failing logins on purpose from someone else&apos;s IP address.</translation>
    </message>
    <message>
        <source>登录失败值必须在 5 - 999 之间。</source>
        <translation>The number of failed logins must be between 5 and 999.</translation>
    </message>
    <message>
        <source>禁止时间值必须在 1 - 999 之间。</source>
        <translation>The ban time must be between 1 and 999.</translation>
    </message>
</context>
<context>
    <name>COptionsCompressionPage</name>
    <message>
        <source>启用 MODE Z 支持</source>
        <translation>Enable MODE Z support</translation>
    </message>
    <message>
        <source>忽略私有 IP 地址段</source>
        <translation>Leave out private IP ranges</translation>
    </message>
    <message>
        <source>允许的最小压缩等级 (1-8):</source>
        <translation>Lowest compression level allowed (1-8):</translation>
    </message>
    <message>
        <source>允许的最大压缩等级 (8-9):</source>
        <translation>Highest compression level allowed (8-9):</translation>
    </message>
    <message>
        <source>MODE Z 协议说明: &lt;a href=&quot;https://datatracker.ietf.org/doc/html/draft-preston-ftpext-deflate&quot;&gt;draft-preston-ftpext-deflate&lt;/a&gt;</source>
        <translation>MODE Z protocol: &lt;a href=&quot;https://datatracker.ietf.org/doc/html/draft-preston-ftpext-deflate&quot;&gt;draft-preston-ftpext-deflate&lt;/a&gt;</translation>
    </message>
    <message>
        <source>使用 MODE Z FTP 协议扩展将可以对文件进行压缩传输。</source>
        <translation>The MODE Z FTP extension transfers files compressed.</translation>
    </message>
    <message>
        <source>为了能够节约 CPU 资源，建议不要在本地网络中使用 MODE Z。</source>
        <translation>To save CPU time, MODE Z is best not used in the local network.</translation>
    </message>
    <message>
        <source>对于下列 IP 地址不使用 MODE Z:</source>
        <translation>No MODE Z for these IP addresses:</translation>
    </message>
    <message>
        <source>你可以输入包含通配符的 IP 地址、IP 地址段或者使用“IP/子网”语法。</source>
        <translation>You can enter IP addresses with wildcards, ranges, or the &quot;IP/subnet&quot; form.</translation>
    </message>
    <message>
        <source>同样，你也可以通过输入正则表达式(开头和结尾加上斜线“\”)来过滤主机名称。</source>
        <translation>You can also filter host names with a regular expression between slashes (&quot;\&quot;).</translation>
    </message>
    <message>
        <source>压缩最小等级必须在 1 - 8 之间</source>
        <translation>The lowest compression level must be between 1 and 8</translation>
    </message>
    <message>
        <source>压缩最大等级必须在 8 - 9 之间</source>
        <translation>The highest compression level must be between 8 and 9</translation>
    </message>
    <message>
        <source>输入的 IP 地址无效(IP 段/掩码)。</source>
        <translation>An IP address (range or mask) is invalid.</translation>
    </message>
</context>
<context>
    <name>COptionsDlg</name>
    <message>
        <source>Quarrow Server 选项</source>
        <translation>Quarrow Server settings</translation>
    </message>
    <message>
        <source>常规设置</source>
        <translation>General</translation>
    </message>
    <message>
        <source>欢迎消息</source>
        <translation>Welcome message</translation>
    </message>
    <message>
        <source>IP 绑定</source>
        <translation>IP bindings</translation>
    </message>
    <message>
        <source>IP 过滤</source>
        <translation>IP filter</translation>
    </message>
    <message>
        <source>被动模式设置</source>
        <translation>Passive mode</translation>
    </message>
    <message>
        <source>安全设置</source>
        <translation>Security</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Miscellaneous</translation>
    </message>
    <message>
        <source>管理接口设置</source>
        <translation>Admin interface</translation>
    </message>
    <message>
        <source>日志</source>
        <translation>Logging</translation>
    </message>
    <message>
        <source>GSS 设置</source>
        <translation>GSS</translation>
    </message>
    <message>
        <source>速度限制</source>
        <translation>Speed limits</translation>
    </message>
    <message>
        <source>文件传输压缩</source>
        <translation>File transfer compression</translation>
    </message>
    <message>
        <source>SSL/TLS 设置</source>
        <translation>SSL/TLS</translation>
    </message>
    <message>
        <source>自动禁止</source>
        <translation>Autoban</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>the settings</translation>
    </message>
</context>
<context>
    <name>COptionsGSSPage</name>
    <message>
        <source>启用 Kerberos GSS 支持</source>
        <translation>Enable Kerberos GSS support</translation>
    </message>
    <message>
        <source>如果需要则提示输入密码</source>
        <translation>Ask for the password when needed</translation>
    </message>
    <message>
        <source>建议使用 Kerberos 2.2 beta 2 或更高的版本。</source>
        <translation>Kerberos 2.2 beta 2 or later is recommended.</translation>
    </message>
    <message>
        <source>如果使用 Kerberos 2.1 版本，那么服务器很可能会在身份验证期间崩溃。</source>
        <translation>With Kerberos 2.1 the server is likely to crash during authentication.</translation>
    </message>
</context>
<context>
    <name>COptionsGeneralIpbindingsPage</name>
    <message>
        <source>将服务器与下列 IP 地址进行绑定(&amp;B):</source>
        <translation>&amp;Bind the server to these IP addresses:</translation>
    </message>
    <message>
        <source>使用“*”绑定到所有地址。</source>
        <translation>&quot;*&quot; binds to all addresses.</translation>
    </message>
</context>
<context>
    <name>COptionsGeneralPage</name>
    <message>
        <source>连接设置</source>
        <translation>Connections</translation>
    </message>
    <message>
        <source>监听端口(&amp;L):</source>
        <translation>&amp;Listen on ports:</translation>
    </message>
    <message>
        <source>(端口范围: 1 - 65535)</source>
        <translation>(ports 1 - 65535)</translation>
    </message>
    <message>
        <source>最大用户数量(&amp;M):</source>
        <translation>&amp;Maximum users:</translation>
    </message>
    <message>
        <source>(0 表示不限制用户数量)</source>
        <translation>(0 for no limit)</translation>
    </message>
    <message>
        <source>性能设置</source>
        <translation>Performance</translation>
    </message>
    <message>
        <source>线程数量(&amp;N):</source>
        <translation>&amp;Number of threads:</translation>
    </message>
    <message>
        <source>该值应为你当前系统中已安装的处理器数量的倍数。如果你的服务器负载那么请增大该值。</source>
        <translation>A multiple of the number of processors in this system. Raise it when the server is under heavy load.</translation>
    </message>
    <message>
        <source>超时设置</source>
        <translation>Timeouts</translation>
    </message>
    <message>
        <source>连接超时(&amp;C):</source>
        <translation>&amp;Connection timeout:</translation>
    </message>
    <message>
        <source>单位: 秒 (1-9999，0 表示无超时)</source>
        <translation>seconds (1-9999, 0 for none)</translation>
    </message>
    <message>
        <source>无传输超时(&amp;T):</source>
        <translation>No-&amp;transfer timeout:</translation>
    </message>
    <message>
        <source>单位: 秒 (600-9999，0 表示无超时)。用户必须在该指定的时间内开始进行文件传输，否则将视为超时。</source>
        <translation>seconds (600-9999, 0 for none). A user who starts no transfer within this time is disconnected.</translation>
    </message>
    <message>
        <source>登录超时(&amp;O):</source>
        <translation>Log&amp;in timeout:</translation>
    </message>
    <message>
        <source>单位: 秒 (1-9999，0 表示无超时)。新用户必须在该指定的时间内登录，否则将视为超时。</source>
        <translation>seconds (1-9999, 0 for none). A new user who does not log in within this time is disconnected.</translation>
    </message>
    <message>
        <source>端口值无效，请输入一个在 1 - 65535 之间的端口。</source>
        <translation>Invalid port: enter ports between 1 and 65535.</translation>
    </message>
    <message>
        <source>请输入一个在 1 - 50 之间的线程数!</source>
        <translation>Enter a number of threads between 1 and 50!</translation>
    </message>
</context>
<context>
    <name>COptionsGeneralWelcomemessagePage</name>
    <message>
        <source>在日志中隐藏欢迎消息(&amp;H)</source>
        <translation>&amp;Hide the welcome message in the log</translation>
    </message>
    <message>
        <source>在该页中你可以修改将会被发送到每一个已连接的客户端中的欢迎消息。</source>
        <translation>Here you change the welcome message that every connecting client receives.</translation>
    </message>
    <message>
        <source>如果你不输入任何自定义消息，那么将会使用默认的消息。</source>
        <translation>Without a custom message the default one is used.</translation>
    </message>
    <message>
        <source>自定义欢迎消息(&amp;C):</source>
        <translation>&amp;Custom welcome message:</translation>
    </message>
    <message>
        <source>欢迎消息使用说明:</source>
        <translation>About the welcome message:</translation>
    </message>
    <message>
        <source>每行最多输入 75 个字符，多余的字符将会被删除。
在消息前和消息后的空行将会被删除。</source>
        <translation>At most 75 characters a line; more are cut off.
Empty lines before and after the message are removed.</translation>
    </message>
    <message>
        <source>格式说明:</source>
        <translation>Placeholders:</translation>
    </message>
    <message>
        <source>%v - 显示 Quarrow Server 的版本</source>
        <translation>%v - the version of Quarrow Server</translation>
    </message>
    <message>
        <source>%% - 显示字符“%”</source>
        <translation>%% - the character &quot;%&quot;</translation>
    </message>
</context>
<context>
    <name>COptionsIpFilterPage</name>
    <message>
        <source>除单个 IP 地址外，你同样可以输入包含通配符的 IP 地址或 IP 地址段，另外你还可以使用“IP/子网”语法或使用正则表达式(开头和结尾加上斜线“\”)来过滤主机名称。</source>
        <translation>Besides single IP addresses you can enter IP addresses with wildcards or ranges, the &quot;IP/subnet&quot; form, or a regular expression between slashes (&quot;\&quot;) to filter host names.</translation>
    </message>
    <message>
        <source>不允许下列 IP 地址连接到服务器(黑名单):</source>
        <translation>These IP addresses may not connect to the server (blacklist):</translation>
    </message>
    <message>
        <source>允许下列 IP 地址连接到服务器(白名单):</source>
        <translation>These IP addresses may connect to the server (whitelist):</translation>
    </message>
    <message>
        <source>默认情况下，每一个人都可以连接到该服务器。你可以禁止单个 IP 地址或整个 IP 段。如果你禁止所有地址，你也可以使用“白名单”来允许个别的地址或地址段访问。</source>
        <translation>By default everyone can connect to the server. You can ban single IP addresses or whole ranges. If you ban all addresses, the whitelist lets single addresses or ranges in.</translation>
    </message>
    <message>
        <source>无效的 IP 地址/IP 段/掩码</source>
        <translation>Invalid IP address, range or mask</translation>
    </message>
</context>
<context>
    <name>COptionsLoggingPage</name>
    <message>
        <source>启用日志文件(&amp;E)</source>
        <translation>&amp;Enable logging to file</translation>
    </message>
    <message>
        <source>限制日志文件大小为(&amp;L):</source>
        <translation>&amp;Limit the log file size to:</translation>
    </message>
    <message>
        <source>将所有的日志保存到“Quarro&amp;w Server.log”文件中</source>
        <translation>Log everything to &quot;Quarro&amp;w Server.log&quot;</translation>
    </message>
    <message>
        <source>每天使用一个不同的文件来保存日志(&amp;U) (例如: qsv-2003-02-10.log)</source>
        <translation>&amp;Use a new log file each day (for example qsv-2003-02-10.log)</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>日志文件类型:</source>
        <translation>Log file type:</translation>
    </message>
    <message>
        <source>天前的日志文件</source>
        <translation>days old log files</translation>
    </message>
    <message>
        <source>所有的日志文件都将会被保存到“Quarrow Server”目录下的“Logs”<byte value="xd"/>
子目录中。</source>
        <translation>All log files are kept in the subfolder &quot;Logs&quot;
of the &quot;Quarrow Server&quot; folder.</translation>
    </message>
</context>
<context>
    <name>COptionsMiscPage</name>
    <message>
        <source>禁止在消息日志中显示密码(&amp;D)</source>
        <translation>&amp;Do not show passwords in the message log</translation>
    </message>
    <message>
        <source>启动时最小化(&amp;S)</source>
        <translation>&amp;Start minimised</translation>
    </message>
    <message>
        <source>允许下载当前正在被其他进程写入的文件(&amp;A)</source>
        <translation>&amp;Allow downloading files that another process is writing</translation>
    </message>
    <message>
        <source>如果远程地址是可路由的，那么在 PORT 命令中则忽略不可路由的 &amp;IP</source>
        <translation>Ignore a non-routable &amp;IP in PORT commands when the remote address is routable</translation>
    </message>
    <message>
        <source>内部传输缓存大小(&amp;B):</source>
        <translation>Internal transfer &amp;buffer size:</translation>
    </message>
    <message>
        <source>&amp;Socket 缓存大小:</source>
        <translation>&amp;Socket buffer size:</translation>
    </message>
    <message>
        <source>(默认: 32768)</source>
        <translation>(default: 32768)</translation>
    </message>
    <message>
        <source>(默认: 65536)</source>
        <translation>(default: 65536)</translation>
    </message>
    <message>
        <source>如果传输速度过慢那么请调整上面的数值。</source>
        <translation>Adjust these values if transfers are too slow.</translation>
    </message>
    <message>
        <source>请谨慎更改缓存大小值，错误地将该值设置的过大或过小都有可能对数据吞吐量产生极大的影响。</source>
        <translation>Change the buffer sizes with care: too large or too small a value can hurt the throughput badly.</translation>
    </message>
    <message>
        <source>请注意，这样将有可能会导致传输失败</source>
        <translation>Note: this may make transfers fail</translation>
    </message>
</context>
<context>
    <name>COptionsPasvPage</name>
    <message>
        <source>默认(&amp;D)</source>
        <translation>&amp;Default</translation>
    </message>
    <message>
        <source>使用下列 IP(&amp;U):</source>
        <translation>&amp;Use this IP:</translation>
    </message>
    <message>
        <source>在下列位置中检索外部 IP 地址(&amp;R):</source>
        <translation>&amp;Retrieve the external IP address from:</translation>
    </message>
    <message>
        <source>如果是本地连接则不使用外部 IP(&amp;O)</source>
        <translation>D&amp;o not use the external IP for local connections</translation>
    </message>
    <message>
        <source>使用自定义端口范围(&amp;P):</source>
        <translation>Use a custom &amp;port range:</translation>
    </message>
    <message>
        <source>被动模式传输时使用的外部服务器 &amp;IP 地址:</source>
        <translation>External server &amp;IP address for passive mode transfers:</translation>
    </message>
    <message>
        <source>你同样也可以输入主机名称</source>
        <translation>A host name works too</translation>
    </message>
    <message>
        <source>如果你的网络当前正在使用一个 NAT 路由器或正在受到防火墙的保护，那么请使用自定义被动设置来操作服务器。因为在这样的情况下，处于路由器的外部是无法直接访问服务器的 IP 地址，所以你必须在这里输入正确的地址。使用端口范围来限制将用于穿过路由器的端口号。</source>
        <translation>Behind a NAT router or a firewall, use custom passive settings: the server&apos;s own IP address cannot be reached from outside the router, so enter the right address here. A port range limits the ports that must pass the router.</translation>
    </message>
    <message>
        <source>如果你的外部 IP 地址是动态的，那么在它改变之后，服务器最多可能需要 5 分钟才能察觉；通常在一次传输失败后约 30 秒即可察觉。</source>
        <translation>If your external IP address is dynamic, the server may take up to 5 minutes to notice a change; usually about 30 seconds after a failed transfer.</translation>
    </message>
    <message>
        <source>请输入一个有效的 IP 地址或主机名称!</source>
        <translation>Enter a valid IP address or host name!</translation>
    </message>
    <message>
        <source>请输入 IP 自动探测服务器的完整 URL!</source>
        <translation>Enter the full URL of the IP detection server!</translation>
    </message>
    <message>
        <source>端口值必须在 1 - 65535 之间。同样，第一个值必须小于或等于第二个值。</source>
        <translation>Ports must be between 1 and 65535, and the first no greater than the second.</translation>
    </message>
</context>
<context>
    <name>COptionsSecurityPage</name>
    <message>
        <source>阻止入站 FXP(服务器-&gt;服务器) 传输(&amp;B)</source>
        <translation>&amp;Block incoming FXP (server to server) transfers</translation>
    </message>
    <message>
        <source>严格 IP 过滤(&amp;S)</source>
        <translation>&amp;Strict IP filter</translation>
    </message>
    <message>
        <source>阻止出战 FXP(服务器-&gt;服务器) 传输(&amp;L)</source>
        <translation>B&amp;lock outgoing FXP (server to server) transfers</translation>
    </message>
    <message>
        <source>严格 IP 过滤(&amp;T)</source>
        <translation>S&amp;trict IP filter</translation>
    </message>
    <message>
        <source>跨服务器攻击 / FXP 传输</source>
        <translation>Cross-server attacks / FXP transfers</translation>
    </message>
    <message>
        <source>启用阻止后，服务器会将每一个数据连接的 IP 地址与控制连接的 IP 地址进行比较，如果两者不一致，那么传输将会被中止。</source>
        <translation>With blocking on, the server compares each data connection&apos;s IP address with the control connection&apos;s; when they differ, the transfer is stopped.</translation>
    </message>
    <message>
        <source>严格 IP 过滤将会比较完整的 IP 地址；否则只比较 IP 地址的前三段。</source>
        <translation>The strict filter compares whole IP addresses; otherwise only the first three parts.</translation>
    </message>
    <message>
        <source>FXP 传输经常被滥用来攻击其他服务器。最佳的选择是阻止所有的 FXP 传输，并且仅对入站传输使用严格 IP 过滤。</source>
        <translation>FXP transfers are often abused to attack other servers. Best block all FXP transfers and use the strict filter for incoming ones only.</translation>
    </message>
</context>
<context>
    <name>COptionsSpeedLimitPage</name>
    <message>
        <source>下载速度限制</source>
        <translation>Download speed limit</translation>
    </message>
    <message>
        <source>无限制(&amp;I)</source>
        <translation>No l&amp;imit</translation>
    </message>
    <message>
        <source>固定速度限制为(&amp;C):</source>
        <translation>&amp;Constant limit of:</translation>
    </message>
    <message>
        <source>使用速度限制规则(&amp;S):</source>
        <translation>Use speed limit rule&amp;s:</translation>
    </message>
    <message>
        <source>上传速度限制</source>
        <translation>Upload speed limit</translation>
    </message>
    <message>
        <source>无限制(&amp;L)</source>
        <translation>No &amp;limit</translation>
    </message>
    <message>
        <source>固定速度限制为(&amp;N):</source>
        <translation>Co&amp;nstant limit of:</translation>
    </message>
    <message>
        <source>使用速度限制规则(&amp;E):</source>
        <translation>Use speed limit rul&amp;es:</translation>
    </message>
    <message>
        <source>kB/秒</source>
        <translation>kB/s</translation>
    </message>
    <message>
        <source>速度限制规则过多，每个方向最多 %1 条。</source>
        <translation>Too many speed limit rules: at most %1 for each direction.</translation>
    </message>
</context>
<context>
    <name>COptionsSslPage</name>
    <message>
        <source>为 FTP 启用 SSL/TLS 支持(&amp;E) (FTPS)</source>
        <translation>&amp;Enable SSL/TLS for FTP (FTPS)</translation>
    </message>
    <message>
        <source>浏览(&amp;B)</source>
        <translation>&amp;Browse</translation>
    </message>
    <message>
        <source>浏览(&amp;R)</source>
        <translation>B&amp;rowse</translation>
    </message>
    <message>
        <source>允许 FTP 使用显示加密模式的 TLS(&amp;A)</source>
        <translation>&amp;Allow explicit TLS on normal FTP connections</translation>
    </message>
    <message>
        <source>不允许未加密的 FTP(&amp;D)</source>
        <translation>&amp;Disallow plain unencrypted FTP</translation>
    </message>
    <message>
        <source>在 SSL/TLS 模式中强制使用“PR&amp;OT P”加密数据通道传输文件</source>
        <translation>Force &quot;PR&amp;OT P&quot; to encrypt file transfers in SSL/TLS mode</translation>
    </message>
    <message>
        <source>生成新证书(&amp;G)</source>
        <translation>&amp;Generate new certificate</translation>
    </message>
    <message>
        <source>私钥文件(&amp;P):</source>
        <translation>&amp;Private key file:</translation>
    </message>
    <message>
        <source>证书文件(&amp;C):</source>
        <translation>&amp;Certificate file:</translation>
    </message>
    <message>
        <source>密钥密码(&amp;K):</source>
        <translation>&amp;Key password:</translation>
    </message>
    <message>
        <source>在下列端口中监听隐式 SS&amp;L/TLS 连接 (默认端口: 990):</source>
        <translation>Listen for implicit SS&amp;L/TLS connections on these ports (default 990):</translation>
    </message>
    <message>
        <source>注意: 如果 FTP 使用显示加密模式的 TLS，那么将会共享标准的 FTP 端口</source>
        <translation>Note: explicit TLS shares the normal FTP ports</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>端口值无效，请输入一个在 1 - 65535 之间的端口。</source>
        <translation>Invalid port: enter ports between 1 and 65535.</translation>
    </message>
    <message>
        <source>注意: 证书的密钥或签名强度较弱，本机的 OpenSSL 安全策略会拒绝它，当前的客户端可能无法连接。建议生成一个 2048 位或更长的新密钥。</source>
        <translation>Note: the certificate&apos;s key or signature is weak; this machine&apos;s OpenSSL policy refuses it, and current clients may fail to connect. Generate a new key of 2048 bits or more.</translation>
    </message>
    <message>
        <source>未能载入 SSL 库</source>
        <translation>Could not load the SSL library</translation>
    </message>
    <message>
        <source>未能初始化 SSL 库</source>
        <translation>Could not initialise the SSL library</translation>
    </message>
    <message>
        <source>未能设置证书与私钥</source>
        <translation>Could not set the certificate and private key</translation>
    </message>
</context>
<context>
    <name>CSAPrefsDialog</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>宋体</source>
        <translation>Sans Serif</translation>
    </message>
    <message>
        <source>无法发送%1: %2</source>
        <translation>Could not send %1: %2</translation>
    </message>
</context>
<context>
    <name>CServerStatePane</name>
    <message>
        <source>● 正在脱机 · 65535 个会话</source>
        <translation>● Going offline · 65535 sessions</translation>
    </message>
    <message>
        <source> · %1 个会话</source>
        <translation> · %1 sessions</translation>
    </message>
    <message>
        <source>服务器状态: %1</source>
        <translation>Server state: %1</translation>
    </message>
</context>
<context>
    <name>CSharedFoldersPage</name>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Append</translation>
    </message>
    <message>
        <source>创建</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>列表</source>
        <translation>List</translation>
    </message>
    <message>
        <source>+ 子目录</source>
        <translation>+ Subdirs</translation>
    </message>
    <message>
        <source>&lt;新目录&gt;</source>
        <translation>&lt;new folder&gt;</translation>
    </message>
    <message>
        <source>请选择一个将会被添加到选定用户帐户的文件夹列表中的文件夹。</source>
        <translation>Choose a folder to add to the selected account&apos;s folder list.</translation>
    </message>
    <message>
        <source>请选择一个文件夹!</source>
        <translation>Choose a folder!</translation>
    </message>
    <message>
        <source>无法为主目录设置别名，因为这将会创建一个递归目录结构。</source>
        <translation>The home folder cannot have an alias: that would make a recursive folder structure.</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>别名</source>
        <translation>Aliases</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>自动创建</source>
        <translation>Auto-create</translation>
    </message>
    <message>
        <source>别名会让文件夹同时出现在给定的位置。别名必须是完整的逻辑路径，一个文件夹的多个别名之间用“|”分隔。请不要创建递归的目录结构。</source>
        <translation>An alias shows the folder at another place as well. Aliases are full logical paths; separate several for one folder with &quot;|&quot;. Do not create recursive folder structures.</translation>
    </message>
    <message>
        <source>
你可以在文件夹名称中使用“:u”作为用户名的占位符。</source>
        <translation>
In folder names &quot;:u&quot; stands for the user name.</translation>
    </message>
    <message>
        <source>添加(&amp;A)</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>移除(&amp;R)</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>重命名(&amp;N)</source>
        <translation>Re&amp;name</translation>
    </message>
    <message>
        <source>设为主目录(&amp;H)</source>
        <translation>Set as &amp;home folder</translation>
    </message>
    <message>
        <source>编辑别名(&amp;E)</source>
        <translation>&amp;Edit aliases</translation>
    </message>
    <message>
        <source>添加(&amp;D)</source>
        <translation>A&amp;dd</translation>
    </message>
    <message>
        <source>移除(&amp;V)</source>
        <translation>Remo&amp;ve</translation>
    </message>
    <message>
        <source>重命名(&amp;M)</source>
        <translation>Rena&amp;me</translation>
    </message>
</context>
<context>
    <name>CSpeedLimitRuleDlg</name>
    <message>
        <source>周一(&amp;M)</source>
        <translation>&amp;Monday</translation>
    </message>
    <message>
        <source>周二(&amp;T)</source>
        <translation>&amp;Tuesday</translation>
    </message>
    <message>
        <source>周三(&amp;W)</source>
        <translation>&amp;Wednesday</translation>
    </message>
    <message>
        <source>周四(&amp;H)</source>
        <translation>T&amp;hursday</translation>
    </message>
    <message>
        <source>周五(&amp;R)</source>
        <translation>F&amp;riday</translation>
    </message>
    <message>
        <source>周六(&amp;S)</source>
        <translation>&amp;Saturday</translation>
    </message>
    <message>
        <source>周日(&amp;U)</source>
        <translation>S&amp;unday</translation>
    </message>
    <message>
        <source>速度限制规则</source>
        <translation>Speed limit rule</translation>
    </message>
    <message>
        <source>规则</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>日期(&amp;D):</source>
        <translation>&amp;Date:</translation>
    </message>
    <message>
        <source>从(&amp;F):</source>
        <translation>&amp;From:</translation>
    </message>
    <message>
        <source>到(&amp;O):</source>
        <translation>T&amp;o:</translation>
    </message>
    <message>
        <source>速度(&amp;P):</source>
        <translation>S&amp;peed:</translation>
    </message>
    <message>
        <source>kB/秒</source>
        <translation>kB/s</translation>
    </message>
</context>
<context>
    <name>CSpeedLimitRuleList</name>
    <message>
        <source>添加(&amp;A)</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>移除(&amp;R)</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>上移(&amp;U)</source>
        <translation>Move &amp;up</translation>
    </message>
    <message>
        <source>下移(&amp;O)</source>
        <translation>Move d&amp;own</translation>
    </message>
    <message>
        <source>添加(&amp;D)</source>
        <translation>A&amp;dd</translation>
    </message>
    <message>
        <source>移除(&amp;M)</source>
        <translation>Re&amp;move</translation>
    </message>
    <message>
        <source>上移(&amp;P)</source>
        <translation>Move u&amp;p</translation>
    </message>
    <message>
        <source>下移(&amp;W)</source>
        <translation>Move do&amp;wn</translation>
    </message>
</context>
<context>
    <name>CStatusCtrl</name>
    <message>
        <source>状态日志</source>
        <translation>Status log</translation>
    </message>
    <message>
        <source>复制到剪贴板(&amp;O)</source>
        <translation>C&amp;opy to clipboard</translation>
    </message>
    <message>
        <source>清除全部(&amp;C)</source>
        <translation>&amp;Clear all</translation>
    </message>
    <message>
        <source>复制 IP 地址%1(&amp;I)</source>
        <translation>Copy &amp;IP address%1</translation>
    </message>
    <message>
        <source>将这一行的客户端 IP 地址复制到剪贴板</source>
        <translation>Copy this line&apos;s client IP address to the clipboard</translation>
    </message>
    <message>
        <source>在用户列表中显示会话%1(&amp;S)</source>
        <translation>&amp;Show session%1 in the user list</translation>
    </message>
    <message>
        <source>在用户列表中选择这一行的会话</source>
        <translation>Select this line&apos;s session in the user list</translation>
    </message>
    <message>
        <source>禁止该用户的 IP 地址%1(&amp;B)</source>
        <translation>&amp;Ban this user&apos;s IP address%1</translation>
    </message>
    <message>
        <source>断开这一行的会话并禁止它的 IP 地址</source>
        <translation>Disconnect this line&apos;s session and ban its IP address</translation>
    </message>
</context>
<context>
    <name>CStatusView</name>
    <message>
        <source>已从开头继续查找</source>
        <translation>Continued from the top</translation>
    </message>
    <message>
        <source>已从结尾继续查找</source>
        <translation>Continued from the bottom</translation>
    </message>
    <message>
        <source>找不到 &quot;%1&quot;</source>
        <translation>&quot;%1&quot; not found</translation>
    </message>
    <message>
        <source>较早的行: %1</source>
        <translation>Earlier lines: %1</translation>
    </message>
    <message>
        <source>保存日志</source>
        <translation>Save the log</translation>
    </message>
    <message>
        <source>/日志.rtf</source>
        <translation>/log.rtf</translation>
    </message>
    <message>
        <source>/日志.txt</source>
        <translation>/log.txt</translation>
    </message>
    <message>
        <source>RTF 文件 (*.rtf)</source>
        <translation>RTF files (*.rtf)</translation>
    </message>
    <message>
        <source>文本文件 (*.txt *.log)</source>
        <translation>Text files (*.txt *.log)</translation>
    </message>
    <message>
        <source>无法保存日志到 %1: %2</source>
        <translation>Could not save the log to %1: %2</translation>
    </message>
</context>
<context>
    <name>CTrafficGraph</name>
    <message>
        <source>最近几分钟每秒接收 (绿色) 和发送 (红色) 的字节</source>
        <translation>Bytes received (green) and sent (red) per second over the last minutes</translation>
    </message>
    <message>
        <source>接收 %1   发送 %2   峰值 %3</source>
        <translation>Received %1   sent %2   peak %3</translation>
    </message>
</context>
<context>
    <name>CUsersDlg</name>
    <message>
        <source>用户</source>
        <translation>Users</translation>
    </message>
    <message>
        <source>用户(&amp;U)</source>
        <translation>&amp;Users</translation>
    </message>
    <message>
        <source>你不可以输入一个已存在的用户名</source>
        <translation>A user of this name exists already</translation>
    </message>
</context>
<context>
    <name>CUsersDlgGeneral</name>
    <message>
        <source>&lt;无&gt;</source>
        <translation>&lt;none&gt;</translation>
    </message>
    <message>
        <source>启用帐户(&amp;E)</source>
        <translation>&amp;Enable account</translation>
    </message>
    <message>
        <source>你可以为上面的用户输入一些备注信息</source>
        <translation>Notes about the user above</translation>
    </message>
    <message>
        <source>密码(&amp;P):</source>
        <translation>&amp;Password:</translation>
    </message>
    <message>
        <source>成员组(&amp;G):</source>
        <translation>&amp;Group:</translation>
    </message>
</context>
<context>
    <name>CUsersDlgIpFilter</name>
    <message>
        <source>如果使用了“组”功能，那么用户 IP 限制将不会替换组 IP 限制，它们将仅会扩展组限制。</source>
        <translation>With groups in use, the user&apos;s IP filter does not replace the group&apos;s: it only adds to it.</translation>
    </message>
</context>
<context>
    <name>CUsersView</name>
    <message>
        <source>(未登录)</source>
        <translation>(not logged in)</translation>
    </message>
    <message>
        <source>64,357,587,000 字节 (100.0%)</source>
        <translation>64,357,587,000 bytes (100.0%)</translation>
    </message>
    <message>
        <source>1,234,567,890 字节 (87.7%)</source>
        <translation>1,234,567,890 bytes (87.7%)</translation>
    </message>
    <message>
        <source>1023.9 字节/秒</source>
        <translation>1023.9 bytes/s</translation>
    </message>
    <message>
        <source>1023.9 KB/秒</source>
        <translation>1023.9 KB/s</translation>
    </message>
    <message>
        <source>99 天 23 小时</source>
        <translation>99 days 23 hours</translation>
    </message>
    <message>
        <source>连接列表</source>
        <translation>Connection list</translation>
    </message>
    <message>
        <source>断开该用户的连接(&amp;K)</source>
        <translation>&amp;Kick this user</translation>
    </message>
    <message>
        <source>禁止该用户的 IP 地址(&amp;B)</source>
        <translation>&amp;Ban this user&apos;s IP address</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>复制 IP 地址(&amp;I)</source>
        <translation>Copy &amp;IP address</translation>
    </message>
    <message>
        <source>按用户 ID 排列(&amp;U)</source>
        <translation>Sort by &amp;user ID</translation>
    </message>
    <message>
        <source>按帐户排列(&amp;A)</source>
        <translation>Sort by &amp;account</translation>
    </message>
    <message>
        <source>按 &amp;IP 排列</source>
        <translation>Sort by &amp;IP</translation>
    </message>
    <message>
        <source>断开用户 %1 的连接</source>
        <translation>kick user %1</translation>
    </message>
    <message>
        <source>禁止用户 %1 的 IP 地址</source>
        <translation>ban the IP address of user %1</translation>
    </message>
    <message>
        <source>无法断开用户 %1 的连接: 服务器没有结束这个会话。</source>
        <translation>Could not kick user %1: the server did not end the session.</translation>
    </message>
    <message>
        <source>无法禁止用户 %1 的连接: 服务器没有结束这个会话。</source>
        <translation>Could not ban user %1: the server did not end the session.</translation>
    </message>
    <message>
        <source>你真的想要断开选定用户的连接吗?</source>
        <translation>Do you really want to kick the selected users?</translation>
    </message>
    <message>
        <source>你真的想要断开选定用户的连接并禁止该用户的 IP 地址吗?</source>
        <translation>Do you really want to kick the selected users and ban their IP addresses?</translation>
    </message>
</context>
<context>
    <name>ConnectDialogWindow</name>
    <message>
        <source>总是连接到该服务器(&amp;A)</source>
        <translation>&amp;Always connect to this server</translation>
    </message>
    <message>
        <source>(无)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>选择已保存的服务器</source>
        <translation>Choose a saved server</translation>
    </message>
    <message>
        <source>可选，用于已保存的服务器列表</source>
        <translation>Optional, for the saved list</translation>
    </message>
    <message>
        <source>已保存的服务器(&amp;V):</source>
        <translation>Sa&amp;ved servers:</translation>
    </message>
    <message>
        <source>名称(&amp;N):</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>服务器地址(&amp;S):</source>
        <translation>&amp;Server address:</translation>
    </message>
    <message>
        <source>端口(&amp;P):</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <source>管理密码:</source>
        <translation>Administration password:</translation>
    </message>
    <message>
        <source>通过 SSH</source>
        <translation>Through SSH</translation>
    </message>
    <message>
        <source>[用户@]主机[:端口]</source>
        <translation>[user@]host[:port]</translation>
    </message>
    <message>
        <source>可选，默认用 ssh 自己的密钥</source>
        <translation>Optional</translation>
    </message>
    <message>
        <source>由 OpenSSH 的 ssh 建立加密隧道; 服务器地址和端口是 SSH 主机所见的管理端口</source>
        <translation>OpenSSH&apos;s ssh makes an encrypted tunnel; the server address and port are the administration port as the SSH host sees it</translation>
    </message>
    <message>
        <source>SSH 服务器(&amp;H):</source>
        <translation>SSH &amp;host:</translation>
    </message>
    <message>
        <source>浏览(&amp;B)...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>密钥文件(&amp;K):</source>
        <translation>&amp;Key file:</translation>
    </message>
    <message>
        <source>选择 SSH 私钥文件</source>
        <translation>Choose an SSH private key file</translation>
    </message>
</context>
<context>
    <name>CrashReporter</name>
    <message>
        <source>是(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>

  report.txt  (错误报告)</source>
        <translation>

  report.txt  (error report)</translation>
    </message>
    <message>
        <source>
  core  (内存转储)</source>
        <translation>
  core  (memory dump)</translation>
    </message>
    <message>
        <source>

内存转储无法写入: </source>
        <translation>

The memory dump could not be written: </translation>
    </message>
    <message>
        <source>内存转储不含管理密码和密钥口令，但可能含有服务器的数据，例如账户名、设置和状态日志。</source>
        <translation>The memory dump holds neither the administration password nor key pass phrases, but it may hold the server&apos;s data, such as account names, settings and the status log.</translation>
    </message>
    <message>
        <source>只发送错误报告(&amp;R)</source>
        <translation>Send the &amp;report only</translation>
    </message>
    <message>
        <source>发送报告和内存转储(&amp;D)</source>
        <translation>Send the report and the memory &amp;dump</translation>
    </message>
    <message>
        <source>不发送(&amp;N)</source>
        <translation>Do &amp;not send</translation>
    </message>
    <message>
        <source>错误报告已写入以下文件夹:</source>
        <translation>The error report has been written to this folder:</translation>
    </message>
    <message>
        <source>

是否通过电子邮件发送？</source>
        <translation>

Send it by e-mail?</translation>
    </message>
    <message>
        <source>无法启动电子邮件程序 (xdg-email)。</source>
        <translation>The e-mail program (xdg-email) could not be started.</translation>
    </message>
    <message>
        <source>文件位于:
</source>
        <translation>The files are in:
</translation>
    </message>
    <message>
        <source>Quarrow Server Interface 发生了严重错误，必须关闭。</source>
        <translation>Quarrow Server Interface ran into a serious error and must close.</translation>
    </message>
    <message>
        <source>

是否写入错误报告？报告包含程序版本、系统、处理器和内存信息、错误类型以及所有线程的调用栈，另外还会写入一个内存转储文件。</source>
        <translation>

Write an error report? It holds the program&apos;s version, the system, processor and memory details, the kind of error and the call stacks of all threads; a memory dump file is written beside it. </translation>
    </message>
    <message>
        <source>无法写入错误报告。</source>
        <translation>The error report could not be written.</translation>
    </message>
</context>
<context>
    <name>DataExchange</name>
    <message>
        <source>请输入一个整数。</source>
        <translation>Enter a whole number.</translation>
    </message>
    <message>
        <source>请输入一个介于 %1 和 %2 之间的整数。</source>
        <translation>Enter a whole number between %1 and %2.</translation>
    </message>
    <message>
        <source>该文本过长，无法发送到服务器 (最多 %1 字节)。</source>
        <translation>The text is too long to send to the server (at most %1 bytes).</translation>
    </message>
</context>
<context>
    <name>DialogButtons</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>KeychainPasswordStore</name>
    <message>
        <source>密钥环没有及时响应</source>
        <translation>the keyring did not answer in time</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>unknown error</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>界面语言将在下次启动 Quarrow Server Interface 时更改。</source>
        <translation>The interface language changes the next time Quarrow Server Interface starts.</translation>
    </message>
    <message>
        <source>语言 / Language</source>
        <translation>Language</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>连接到服务器(&amp;C)...</source>
        <translation>&amp;Connect to server...</translation>
    </message>
    <message>
        <source>连接到 Quarrow Server 管理界面</source>
        <translation>Connect to a Quarrow Server&apos;s administration interface</translation>
    </message>
    <message>
        <source>断开连接(&amp;D)</source>
        <translation>&amp;Disconnect</translation>
    </message>
    <message>
        <source>断开与服务器的连接</source>
        <translation>Disconnect from the server</translation>
    </message>
    <message>
        <source>退出(&amp;Q)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>在确认后退出 Quarrow Server</source>
        <translation>Quit Quarrow Server after confirming</translation>
    </message>
    <message>
        <source>激活(&amp;A)</source>
        <translation>&amp;Active</translation>
    </message>
    <message>
        <source>切换联机与脱机模式</source>
        <translation>Switch between online and offline</translation>
    </message>
    <message>
        <source>锁定(&amp;L)</source>
        <translation>&amp;Lock</translation>
    </message>
    <message>
        <source>锁定服务器，服务器将不允许任何新的连接</source>
        <translation>Lock the server: it accepts no new connections</translation>
    </message>
    <message>
        <source>设置(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>显示选项对话框</source>
        <translation>Show the settings dialog</translation>
    </message>
    <message>
        <source>用户(&amp;U)</source>
        <translation>&amp;Users</translation>
    </message>
    <message>
        <source>打开用户对话框</source>
        <translation>Open the users dialog</translation>
    </message>
    <message>
        <source>用户</source>
        <translation>Users</translation>
    </message>
    <message>
        <source>显示用户帐户对话框</source>
        <translation>Show the user accounts dialog</translation>
    </message>
    <message>
        <source>组(&amp;G)</source>
        <translation>&amp;Groups</translation>
    </message>
    <message>
        <source>打开组对话框</source>
        <translation>Open the groups dialog</translation>
    </message>
    <message>
        <source>组</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>显示用户组对话框</source>
        <translation>Show the user groups dialog</translation>
    </message>
    <message>
        <source>在日志中查找(&amp;F)...</source>
        <translation>&amp;Find in log...</translation>
    </message>
    <message>
        <source>查找、筛选、暂停或保存日志</source>
        <translation>Find, filter, pause or save the log</translation>
    </message>
    <message>
        <source>流量图(&amp;T)</source>
        <translation>&amp;Traffic graph</translation>
    </message>
    <message>
        <source>显示或隐藏最近几分钟的流量图</source>
        <translation>Show or hide the traffic of the last minutes</translation>
    </message>
    <message>
        <source>关于 Quarrow Server(&amp;A)...</source>
        <translation>&amp;About Quarrow Server...</translation>
    </message>
    <message>
        <source>显示 Quarrow Server 的关于对话框</source>
        <translation>Show the About box of Quarrow Server</translation>
    </message>
    <message>
        <source>逻辑文件名</source>
        <translation>Logical file names</translation>
    </message>
    <message>
        <source>在用户列表中的文件名称列显示逻辑文件名称</source>
        <translation>Show logical file names in the user list&apos;s file column</translation>
    </message>
    <message>
        <source>物理文件名</source>
        <translation>Physical file names</translation>
    </message>
    <message>
        <source>在用户列表中的文件名称列显示物理文件名称</source>
        <translation>Show physical file names in the user list&apos;s file column</translation>
    </message>
    <message>
        <source>恢复(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>切换服务器连接状态(&amp;O)</source>
        <translation>Switch &amp;online or offline</translation>
    </message>
    <message>
        <source>锁定服务器(&amp;L)</source>
        <translation>&amp;Lock server</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>服务器(&amp;S)</source>
        <translation>&amp;Server</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>通知(&amp;N)</source>
        <translation>&amp;Notifications</translation>
    </message>
    <message>
        <source>与服务器的连接断开且无法恢复(&amp;C)</source>
        <translation>&amp;Connection to the server lost for good</translation>
    </message>
    <message>
        <source>服务器被他人切换为脱机或锁定(&amp;S)</source>
        <translation>&amp;Server set offline or locked by someone else</translation>
    </message>
    <message>
        <source>踢出或禁止用户失败(&amp;K)</source>
        <translation>&amp;Kicking or banning a user failed</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>你真的想要关闭当前连接吗?</source>
        <translation>Do you really want to close the current connection?</translation>
    </message>
    <message>
        <source>在新标签中连接(&amp;N)...</source>
        <translation>Connect in a &amp;new tab...</translation>
    </message>
    <message>
        <source>在新的标签中连接到另一台 Quarrow Server</source>
        <translation>Connect to another Quarrow Server in a new tab</translation>
    </message>
    <message>
        <source>关闭标签(&amp;W)</source>
        <translation>Close &amp;Tab</translation>
    </message>
    <message>
        <source>断开并关闭当前服务器的标签</source>
        <translation>Disconnect and close the current server&apos;s tab</translation>
    </message>
    <message>
        <source>显示(&amp;S)</source>
        <translation>&amp;Show</translation>
    </message>
    <message>
        <source>启动时打开(&amp;T)</source>
        <translation>Open at s&amp;tart</translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>是(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>不再提示此服务器(&amp;D)</source>
        <translation>&amp;Don&apos;t tell me again for this server</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ServerTab</name>
    <message>
        <source>SSH 需要:
</source>
        <translation>SSH asks for:
</translation>
    </message>
</context>
<context>
    <name>UsersPane</name>
    <message>
        <source>筛选帐户、IP 或文件</source>
        <translation>Filter accounts, IPs or files</translation>
    </message>
    <message>
        <source>筛选连接列表</source>
        <translation>Filter the connection list</translation>
    </message>
</context>
</TS>
