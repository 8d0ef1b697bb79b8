package com.sixfold.jnitest;

import com.framework.common.AppActivity;
import com.framework.common.GlobalDefine;
import com.framework.common.HostCalls;
import com.framework.common.Share;
import com.sixfold.host.HeadlessGame;
import com.tevnu.baiduad.BaiduAD;
import com.tevnu.gdt.GDT;
import com.tevnu.qh360ad.QH360AD;
import java.io.IOException;
import java.lang.reflect.Method;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;

/**
 * The phone's bridge tested in a real Java VM against the real libsixfold.so: the game runs
 * headless on this program's main thread, with the app's classes played by the stand-ins (or, for
 * {@link #missingOrThrowingJavaMethodsGiveTheDefaults}, by broken ones). One case per run:
 * {@code java ... com.sixfold.jnitest.BridgeTest <case>}; the assets directory is the system
 * property "sixfold.assets".
 */
public final class BridgeTest {
    private static final String VIDEO_COMPLETED = "NOTIFICATION_VIDEO_COMPLETED";
    private static final String VIDEO_CLOSE = "NOTIFICATION_VIDEO_CLOSE";
    private static final String AD_CLOSED = "NOTIFICATION_AD_CLOSED";
    private static final String SHARE_SUCCESSFUL = "NOTIFICATION_SHARE_SUCCESSFUL";
    private static final List<String> BRIDGE_NOTIFICATIONS =
            List.of(VIDEO_COMPLETED, VIDEO_CLOSE, AD_CLOSED, SHARE_SUCCESSFUL);
    private static final String[] CONFIG_KEYS = {"ADGDT_APP_ID", "ADGDT_BANNER_ID", "ADGDT_INTERSTITIAL_ID",
        "ADMOB_BANNER_ID", "ADMOB_INTERSTITIAL_ID", "CHARTBOOST_ID", "CHARTBOOST_SIGNATURE", "BAIDU_APP_ID",
        "QIHU_BANNNER_ID", "QIHU_INTERSTITIAL_ID", "KTPLAY_KEY", "KTPLAY_SECRET", "WECHAT_APP_ID",
        "MOBILE_MM_APP_ID", "MOBILE_MM_APP_KEY", "GOOGLE_PUBLIC_KEY"};
    // Enough frames for anything handed to the game's thread to have run (about 8 s of game time).
    private static final int PATIENCE = 500;

    private static Path dataDir;

    private BridgeTest() {}

    // --- the cases -----------------------------------------------------------------------------

    /** Each call of the table reaches the Java method with its arguments, and its answer comes back. */
    static void callsOutArriveWithTheirArguments() {
        start("zh", 0);
        String title = "六合一 🎲 分数";
        Object[][] cases = {
            // operation, arguments, the line the Java side records, the answer
            {"__Share::wechatImage", new String[] {title, "我得了 1200 分！", "https://example.com/下载", "screenshoot.png"},
                "Share.wechatImage|" + title + "|我得了 1200 分！|https://example.com/下载|screenshoot.png", ""},
            {"__Share::copyMgr", new String[] {"公众号：六合一"}, "Share.copyMgr|公众号：六合一", ""},
            {"__Share::openWechat", new String[] {}, "Share.openWechat", "true"},
            {"__Notification::localNotification", new String[] {"该回来玩了", "259200", "ignored"},
                "NotificationUtil.localNotification|该回来玩了|259200", ""},
            {"__Platform::openUrl", new String[] {"market://details?id=com.sixfold.game"},
                "Common.openUrl|market://details?id=com.sixfold.game", ""},
            {"AdsBridge::showBanner", new String[] {"true", "admob"}, "AdsMgr.showBanner|true|admob", ""},
            {"AdsBridge::hideBanner", new String[] {"admob"}, "AdsMgr.hideBanner|admob", ""},
            {"AdsBridge::interstitialReady", new String[] {"gdt"}, "AdsMgr.interstitialReady|gdt", "true"},
            {"AdsBridge::showInterstitial", new String[] {"qh360"}, "AdsMgr.showInterstitial|qh360", ""},
            {"AdsBridge::isVideoReady", new String[] {"unity"}, "AdsMgr.isVideoReady|unity", "true"},
            {"PackageUtil::version", new String[] {}, "PackageUtil.versionName", "1.4.2"},
            {"PackageUtil::packageName", new String[] {}, "PackageUtil.packageName", "com.sixfold.game"},
        };
        for (boolean fromNativeThread : new boolean[] {false, true}) {
            for (Object[] c : cases) {
                String operation = (String) c[0];
                String what = operation + (fromNativeThread ? " from a native thread" : "");
                HostCalls.clear();
                HeadlessGame.clearRecords();
                if (fromNativeThread) {
                    HeadlessGame.callBridgeFromNativeThread(operation, (String[]) c[1]);
                } else {
                    HeadlessGame.callBridge(operation, (String[]) c[1]);
                }
                check(HeadlessGame.stepUntil(PATIENCE, () -> HeadlessGame.answer(operation) != null), what + " answered");
                check(HostCalls.lines().equals(List.of((String) c[2])), what + " called " + HostCalls.lines());
                check(c[3].equals(HeadlessGame.answer(operation)), what + " answered " + HeadlessGame.answer(operation));
                String thread = HostCalls.all().get(0).thread;
                check(thread.equals(fromNativeThread ? "sixfold-native" : "main"), what + " ran on " + thread);
                check(jniLines().isEmpty(), what + " logged " + jniLines());
            }
        }
        // A video is played only after its network said it was ready, and ends on the ad network's thread.
        List<String> video = List.of(VIDEO_COMPLETED, VIDEO_CLOSE);
        HostCalls.clear();
        HeadlessGame.clearRecords();
        HeadlessGame.callBridge("AdsBridge::showVideo", "vungle");
        check(HeadlessGame.stepUntil(PATIENCE, () -> posted(video).size() == 2), "the video ended");
        check(HostCalls.lines().equals(List.of("AdsMgr.isVideoReady|vungle", "AdsMgr.showVideo|vungle")),
                "the video was asked for " + HostCalls.lines());
        check("true".equals(HeadlessGame.answer("AdsBridge::showVideo")), "the video started");
        check(posted(video).equals(video), "" + posted(video));
        HeadlessGame.stop();
    }

    /** A missing class or method, or a Java method that throws: the default answer, one log line, no crash. */
    static void missingOrThrowingJavaMethodsGiveTheDefaults() {
        start("en", 40);
        Object[][] cases = {
            // operation, arguments, the answer, the log lines
            {"__Share::wechatImage", new String[] {"t", "x", "l", "screenshoot.png"}, "", 1},
            {"__Share::copyMgr", new String[] {"x"}, "", 1},
            {"__Share::openWechat", new String[] {}, "false", 1},
            {"__Notification::localNotification", new String[] {"x", "5", ""}, "", 1},
            {"__Platform::openUrl", new String[] {"https://example.com"}, "", 1},
            {"AdsBridge::showBanner", new String[] {"false", "admob"}, "", 1},
            {"AdsBridge::hideBanner", new String[] {"admob"}, "", 1},
            {"AdsBridge::interstitialReady", new String[] {"gdt"}, "false", 1},
            {"AdsBridge::showInterstitial", new String[] {"gdt"}, "", 1},
            {"AdsBridge::isVideoReady", new String[] {"unity"}, "false", 1},
            {"AdsBridge::showVideo", new String[] {"unity"}, "false", 1},
            // Neither network is ready: both are asked, and then the first again by the bridge.
            {"AdsMgr::showVideo", new String[] {}, "false", 2},
            {"PackageUtil::version", new String[] {}, "", 1},
            {"PackageUtil::packageName", new String[] {}, "", 1},
        };
        List<String> logged = new ArrayList<>();
        for (Object[] c : cases) {
            String operation = (String) c[0];
            HeadlessGame.clearRecords();
            HeadlessGame.callBridge(operation, (String[]) c[1]);
            check(HeadlessGame.stepUntil(PATIENCE, () -> HeadlessGame.answer(operation) != null), operation + " answered");
            check(c[2].equals(HeadlessGame.answer(operation)), operation + " answered " + HeadlessGame.answer(operation));
            check(jniLines().size() == (int) c[3], operation + " logged " + jniLines());
            logged.addAll(jniLines());
        }
        check(logged.contains("jni: com/framework/common/Share.wechatImage failed: java.lang.IllegalStateException: 分享失败"),
                "the exception is named in the log");
        check(logged.contains("jni: no class com/framework/common/NotificationUtil; localNotification does nothing"),
                "the missing class is named in the log");
        check(logged.contains("jni: no method com/framework/common/Share.copyMgr(Ljava/lang/String;)V; the call does nothing"),
                "the missing method is named in the log");
        // The game plays on: the bot gets through the tutorial into a game.
        check(HeadlessGame.stepUntil(60 * 60, () -> Integer.parseInt(HeadlessGame.status().get("taps")) > 10),
                "the game went on " + HeadlessGame.status());
        HeadlessGame.stop();
    }

    /** Each entry point posts its notifications in order, on the game's thread, from any Java thread. */
    static void entryPointsPostInOrderOnTheGameThread() throws InterruptedException {
        // Before the game runs, an entry point is dropped, not a crash.
        System.loadLibrary("sixfold");
        AdsMgrEntry.videoClosed();
        check(Share.nativeGetWritablePath().isEmpty(), "no writable path before the game runs");
        start("en", 0);
        List<String> expected = List.of(VIDEO_COMPLETED, VIDEO_CLOSE, AD_CLOSED, AD_CLOSED, AD_CLOSED, SHARE_SUCCESSFUL);
        Runnable calls = () -> {
            AdsMgrEntry.videoClosed();
            GDT.nativeOnADClosed();
            BaiduAD.nativeOnADClosed();
            QH360AD.nativeOnADClosed();
            Share.nativeShareSuccessNotification();
        };
        calls.run();
        check(HeadlessGame.stepUntil(PATIENCE, () -> bridgeNotifications().size() == expected.size()), "posted on this thread");
        check(bridgeNotifications().equals(expected), "in order from the game's thread: " + bridgeNotifications());

        HeadlessGame.clearRecords();
        Thread other = new Thread(calls, "sdk");
        other.start();
        other.join();
        check(HeadlessGame.stepUntil(PATIENCE, () -> bridgeNotifications().size() == expected.size()), "posted from another");
        check(bridgeNotifications().equals(expected), "in order from a thread of its own: " + bridgeNotifications());
        check(HeadlessGame.notifications().stream().noneMatch(n -> n.endsWith("(off the game's thread)")),
                "every notification on the game's thread: " + HeadlessGame.notifications());

        // Several ad threads at once: every video's two notifications stay together.
        HeadlessGame.clearRecords();
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < 4; ++t) {
            threads.add(new Thread(() -> {
                for (int i = 0; i < 25; ++i) {
                    AdsMgrEntry.videoClosed();
                }
            }, "ads-" + t));
        }
        threads.forEach(Thread::start);
        for (Thread thread : threads) {
            thread.join();
        }
        check(HeadlessGame.stepUntil(PATIENCE, () -> bridgeNotifications().size() == 200), "all 100 videos ended");
        List<String> posted = bridgeNotifications();
        for (int i = 0; i < posted.size(); i += 2) {
            check(posted.get(i).equals(VIDEO_COMPLETED) && posted.get(i + 1).equals(VIDEO_CLOSE),
                    "video " + i / 2 + " posted " + posted.subList(i, i + 2));
        }
        HeadlessGame.stop();
    }

    /** The writable path and the configuration answer at once, on any thread. */
    static void writablePathAndConfigurationAnswerAtOnce() throws Exception {
        start("en", 0);
        HeadlessGame.clearRecords();
        Map<String, Object> answers = new HashMap<>();
        Thread other = new Thread(() -> {
            answers.put("path", Share.nativeGetWritablePath());
            answers.put("config", GlobalDefine.nativeGetConfig());
        }, "sdk");
        other.start();
        other.join();
        check(Path.of((String) answers.get("path")).toRealPath().equals(dataDir.toRealPath()), "the path " + answers.get("path"));
        @SuppressWarnings("unchecked")
        HashMap<String, String> config = (HashMap<String, String>) answers.get("config");
        check(config.keySet().equals(new java.util.HashSet<>(Arrays.asList(CONFIG_KEYS))), "the keys " + config.keySet());
        check(HeadlessGame.logLines().contains("config load end!"), "the end of the configuration is logged");
        HeadlessGame.stop();
    }

    /** A video watched through the Java AdsMgr gives the life on the game screen. */
    static void videoThroughJavaAdsGivesALifeOnTheGameScreen() {
        start("en", 1000);
        // The second game: the first (after the tutorial) is played at the cap of five lives.
        check(HeadlessGame.stepUntil(5 * 60 * 60, () -> "GameRun".equals(HeadlessGame.status().get("screen"))
                && Integer.parseInt(HeadlessGame.status().get("lives")) < 5), "a game is being played below the cap");
        HeadlessGame.step(60);
        int lives = Integer.parseInt(HeadlessGame.status().get("lives"));
        HostCalls.clear();
        HeadlessGame.clearRecords();
        HeadlessGame.callBridge("AdsMgr::showVideo");
        check(HeadlessGame.stepUntil(PATIENCE, () -> bridgeNotifications().size() == 2), "the video ended");
        check("true".equals(HeadlessGame.answer("AdsMgr::showVideo")), "the video was shown");
        check(HostCalls.lines().equals(List.of("AdsMgr.isVideoReady|vungle", "AdsMgr.isVideoReady|vungle",
                "AdsMgr.showVideo|vungle")), "the ad calls " + HostCalls.lines());
        check(HeadlessGame.stepUntil(10, () -> Integer.parseInt(HeadlessGame.status().get("lives")) == lives + 1),
                "one more life than " + lives + ": " + HeadlessGame.status());
        check("GameRun".equals(HeadlessGame.status().get("screen")), "still on the game screen");
        HeadlessGame.stop();
    }

    /** A share handed to the Java Share ends with the share-success notification. */
    static void shareEndsWithShareSuccess() {
        start("en", 0);
        HeadlessGame.callBridge("__Share::wechatImage", "Sixfold", "I scored 900", "https://example.com", "screenshoot.png");
        check(HeadlessGame.stepUntil(PATIENCE, () -> bridgeNotifications().contains(SHARE_SUCCESSFUL)), "the share ended");
        check(HostCalls.lines().equals(List.of("Share.wechatImage|Sixfold|I scored 900|https://example.com|screenshoot.png")),
                "shared " + HostCalls.lines());
        HeadlessGame.stop();
    }

    /** Going to the background schedules the reminder in the player's language, 72 hours ahead. */
    static void backgroundSchedulesTheReminder() throws IOException {
        start("zh", 0);
        HeadlessGame.step(30);
        HeadlessGame.enterBackground();
        List<String> calls = HostCalls.lines();
        check(calls.size() == 1 && calls.get(0).startsWith("NotificationUtil.localNotification|"), "" + calls);
        String[] parts = calls.get(0).split("\\|");
        check(parts[2].equals("259200"), "72 hours: " + parts[2]);
        check(reminderTexts().contains(parts[1]), "one of the Chinese reminders: " + parts[1]);
        HeadlessGame.enterForeground();
        check(HeadlessGame.step(30), "the game goes on after coming back");
        HeadlessGame.stop();
    }

    /** The exit entry point ends the analytics session, then the main loop. */
    static void exitEndsAnalyticsThenTheMainLoop() throws Exception {
        start("en", 0);
        HeadlessGame.step(30);
        Thread activity = new Thread(AppActivity::finish, "activity");
        activity.start();
        activity.join();
        check(HeadlessGame.stepUntil(PATIENCE, () -> !Boolean.parseBoolean(HeadlessGame.status().get("running"))),
                "the main loop ended");
        List<String> events = Files.readAllLines(dataDir.resolve("analytics.log"), StandardCharsets.UTF_8);
        check(!events.isEmpty() && events.get(events.size() - 1).split("\t")[1].equals("end"),
                "the analytics session ended first: " + events);
        check(!HeadlessGame.step(1), "no frame runs after the end");
        HeadlessGame.stop();
    }

    // --- helpers -------------------------------------------------------------------------------

    /** The Java-side name of the video entry point, to keep the cases short. */
    private static final class AdsMgrEntry {
        static void videoClosed() {
            com.framework.common.AdsMgr.nativeOnVideoClosed();
        }
    }

    private static void start(String language, int autoplayTaps) {
        HeadlessGame.Options options = new HeadlessGame.Options();
        options.assetDir = System.getProperty("sixfold.assets");
        options.dataDir = dataDir.toString();
        options.language = language;
        options.autoplayTaps = autoplayTaps;
        HeadlessGame.setPrintLog(Boolean.getBoolean("sixfold.printLog"));
        check(HeadlessGame.start(options), "the game started");
        HostCalls.clear();
    }

    // The bridge's notifications posted since the records were cleared, and any posted off the game's thread.
    private static List<String> bridgeNotifications() {
        return posted(BRIDGE_NOTIFICATIONS);
    }

    private static List<String> posted(List<String> names) {
        List<String> posted = new ArrayList<>();
        for (String name : HeadlessGame.notifications()) {
            if (names.contains(name) || name.endsWith("(off the game's thread)")) {
                posted.add(name);
            }
        }
        return posted;
    }

    private static List<String> jniLines() {
        return HeadlessGame.logLines().stream().filter(line -> line.startsWith("jni: ")).toList();
    }

    // The Chinese texts of "TID_ADS_1" to "TID_ADS_8" in the shipped text table.
    private static List<String> reminderTexts() throws IOException {
        List<String> texts = new ArrayList<>();
        for (String row : Files.readAllLines(Path.of(System.getProperty("sixfold.assets"), "texts.csv"))) {
            if (row.matches("TID_ADS_[1-8],.*")) {
                texts.add(row.split(",")[1]);
            }
        }
        check(texts.size() == 8, "eight reminders in the text table: " + texts);
        return texts;
    }

    private static void check(boolean condition, String what) {
        if (!condition) {
            throw new AssertionError(what);
        }
    }

    private static void deleteTree(Path root) throws IOException {
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path path : paths.sorted(Comparator.reverseOrder()).toList()) {
                Files.deleteIfExists(path);
            }
        }
    }

    public static void main(String[] arguments) throws Exception {
        if (arguments.length != 1) {
            System.err.println("usage: BridgeTest <case>");
            System.exit(2);
        }
        Method test = BridgeTest.class.getDeclaredMethod(arguments[0]);
        dataDir = Files.createTempDirectory("sixfold-jni-");
        long started = System.nanoTime();
        try {
            test.invoke(null);
            System.out.printf("%s passed in %.2f s%n", arguments[0], (System.nanoTime() - started) / 1e9);
        } catch (java.lang.reflect.InvocationTargetException failure) {
            System.err.println(arguments[0] + " FAILED");
            failure.getCause().printStackTrace();
            HeadlessGame.logLines().forEach(line -> System.err.println("  log: " + line));
            System.exit(1);
        } finally {
            deleteTree(dataDir);
        }
    }
}
