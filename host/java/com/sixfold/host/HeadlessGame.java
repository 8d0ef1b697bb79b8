package com.sixfold.host;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Loads libsixfold.so and runs the game headless (offscreen drawing, recorded sound) on the thread
 * that starts it, which becomes the game's thread: every later call into the game is made from it,
 * and the game's notifications and bridge answers arrive on it. One game per process.
 *
 * <p>As a program it plays a whole game with the game's own bot:
 * {@code java -Djava.library.path=build/lib -cp build/java/sixfold-host.jar:build/java/sixfold-app-standins.jar
 * com.sixfold.host.HeadlessGame --assets assets --autoplay 400 [--lang zh] [--seed N] [--data-dir DIR] [--shots DIR]}
 */
public final class HeadlessGame {
    /** What to start. */
    public static final class Options {
        public String assetDir = "assets";
        public String dataDir;
        public String language = "en";
        public long seed = 1;
        /** Board taps for the game's bot; 0 runs without it. */
        public int autoplayTaps = 0;
        public int width = 640;
        public int height = 1136;
    }

    private static final List<String> notifications = new ArrayList<>();
    private static final List<String> logLines = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();
    private static volatile Thread gameThread;
    private static volatile boolean printLog = true;

    private HeadlessGame() {}

    /** Loads the library and starts the game on the calling thread; false when it did not start. */
    public static boolean start(Options options) {
        System.loadLibrary("sixfold");
        gameThread = Thread.currentThread();
        return nativeStart(options.assetDir, options.dataDir, options.language, options.seed, options.autoplayTaps,
                options.width, options.height);
    }

    /** Steps `frames` frames (the game draws one frame in 30 offscreen); false once the game has ended its main loop or the bot is done. */
    public static boolean step(int frames) {
        return nativeStep(frames);
    }

    /** Steps until `done` holds or `frames` frames have passed; answers whether `done` held. */
    public static boolean stepUntil(int frames, java.util.function.BooleanSupplier done) {
        for (int stepped = 0; stepped < frames; ++stepped) {
            if (done.getAsBoolean()) {
                return true;
            }
            if (!nativeStep(1)) {
                return done.getAsBoolean();
            }
        }
        return done.getAsBoolean();
    }

    /** "screen=GameRun lives=4 taps=12 games=1 gamesOver=0 score=120 frames=600 running=true" as a map. */
    public static Map<String, String> status() {
        Map<String, String> status = new HashMap<>();
        for (String pair : nativeStatus().split(" ")) {
            int equals = pair.indexOf('=');
            if (equals > 0) {
                status.put(pair.substring(0, equals), pair.substring(equals + 1));
            }
        }
        return status;
    }

    /**
     * Asks the game to run one of its bridge operations ("__Share::copyMgr", "AdsMgr::showVideo", ...)
     * on its thread; the answer arrives through {@link #answer} once a frame has been stepped.
     */
    public static void callBridge(String operation, String... arguments) {
        nativeCallBridge(operation, arguments, false);
    }

    /** The same, run on a native thread the Java VM has never seen (the game's thread waits for it). */
    public static void callBridgeFromNativeThread(String operation, String... arguments) {
        nativeCallBridge(operation, arguments, true);
    }

    /** Draws the current frame and saves it as a PNG. */
    public static boolean saveFrame(String path) {
        return nativeSaveFrame(path);
    }

    public static void enterBackground() {
        nativeEnterBackground();
    }

    public static void enterForeground() {
        nativeEnterForeground();
    }

    public static void stop() {
        nativeStop();
    }

    public static synchronized List<String> notifications() {
        return new ArrayList<>(notifications);
    }

    public static synchronized List<String> logLines() {
        return new ArrayList<>(logLines);
    }

    /** The last answer of a bridge operation, or null. */
    public static synchronized String answer(String operation) {
        return answers.get(operation);
    }

    public static synchronized void clearRecords() {
        notifications.clear();
        logLines.clear();
        answers.clear();
    }

    public static void setPrintLog(boolean print) {
        printLog = print;
    }

    // Called by the game, on its thread.
    static synchronized void onNotification(String name) {
        notifications.add(name + (Thread.currentThread() == gameThread ? "" : " (off the game's thread)"));
    }

    // Called by the game on its thread.
    static synchronized void onBridgeAnswer(String operation, String answer) {
        answers.put(operation, answer);
    }

    // Called by the game from whichever thread logs.
    static void onLog(String line) {
        synchronized (HeadlessGame.class) {
            logLines.add(line);
        }
        if (printLog) {
            System.err.println(line);
        }
    }

    private static native boolean nativeStart(String assetDir, String dataDir, String language, long seed,
            int autoplayTaps, int width, int height);

    private static native boolean nativeStep(int frames);

    private static native String nativeStatus();

    private static native void nativeCallBridge(String operation, String[] arguments, boolean fromNativeThread);

    private static native boolean nativeSaveFrame(String path);

    private static native void nativeEnterBackground();

    private static native void nativeEnterForeground();

    private static native void nativeStop();

    /** Plays a whole game; without --data-dir, in a fresh temporary folder removed at the end. */
    public static void main(String[] arguments) throws java.io.IOException {
        Options options = new Options();
        java.nio.file.Path shotsDir = null;
        for (int i = 0; i + 1 < arguments.length; i += 2) {
            String value = arguments[i + 1];
            switch (arguments[i]) {
                case "--assets" -> options.assetDir = value;
                case "--data-dir" -> options.dataDir = value;
                case "--lang" -> options.language = value;
                case "--seed" -> options.seed = Long.parseLong(value);
                case "--autoplay" -> options.autoplayTaps = Integer.parseInt(value);
                case "--shots" -> shotsDir = java.nio.file.Path.of(value);
                default -> {
                    System.err.println("HeadlessGame: unknown option " + arguments[i]);
                    System.exit(2);
                }
            }
        }
        if (arguments.length % 2 != 0) {
            System.err.println("HeadlessGame: " + arguments[arguments.length - 1] + " needs a value");
            System.exit(2);
        }
        if (options.autoplayTaps <= 0) {
            options.autoplayTaps = 400;
        }
        java.nio.file.Path temporary = null;
        if (options.dataDir == null) {
            temporary = java.nio.file.Files.createTempDirectory("sixfold-headless-");
            options.dataDir = temporary.toString();
        }
        int code = 1;
        try {
            if (!start(options)) {
                System.err.println("HeadlessGame: the game did not start");
            } else {
                // The bot plays until its taps are spent and a game has ended; a new screen is shot
                // once it has shown for a whole second.
                String screen = "";
                boolean shot = true;
                int shots = 0;
                if (shotsDir != null) {
                    java.nio.file.Files.createDirectories(shotsDir);
                }
                while (step(60)) {
                    String now = status().get("screen");
                    if (!now.equals(screen)) {
                        screen = now;
                        shot = now.equals("-");
                    } else if (!shot && shotsDir != null) {
                        shot = true;
                        saveFrame(shotsDir.resolve(String.format("%02d-%s.png", ++shots, screen)).toString());
                    }
                }
                Map<String, String> status = status();
                stop();
                System.out.println("HeadlessGame: " + status);
                code = Integer.parseInt(status.getOrDefault("gamesOver", "0")) > 0 ? 0 : 1;
            }
        } finally {
            if (temporary != null) {
                try (java.util.stream.Stream<java.nio.file.Path> paths = java.nio.file.Files.walk(temporary)) {
                    for (java.nio.file.Path path : paths.sorted(java.util.Comparator.reverseOrder()).toList()) {
                        java.nio.file.Files.deleteIfExists(path);
                    }
                }
            }
        }
        System.exit(code);
    }
}
