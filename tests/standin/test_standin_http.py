"""The stand-in's HTTP half: sessions, expiry and scripted answers."""
import http.client
import json
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))


class StandinHttpTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        port_file = os.path.join(self.dir.name, "ports")
        self.proc = subprocess.Popen([sys.executable, os.path.join(HERE, "standin.py"), "--port", "0",
                                      "--port-file", port_file])
        deadline = time.time() + 60
        while not os.path.exists(port_file) and time.time() < deadline:
            time.sleep(0.02)
        with open(port_file) as f:
            self.port = int(f.read().split()[1])

    def tearDown(self):
        self.proc.kill()
        self.proc.wait()
        self.dir.cleanup()

    def post(self, path, body, cookie=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        headers = {"Cookie": f"JSESSIONID={cookie}"} if cookie else {}
        conn.request("POST", path, body=body, headers=headers)
        resp = conn.getresponse()
        data = resp.read()
        conn.close()
        return resp, data

    def login(self):
        resp, data = self.post("/qo/login", json.dumps({"aid": "DEMO", "password": "demo123", "type": 0}))
        cookie = resp.getheader("Set-Cookie")
        self.assertRegex(cookie, r"^JSESSIONID=[0-9A-F]{32}; Path=/$")
        return json.loads(data), cookie.split(";")[0].split("=")[1]

    def test_login_opens_a_session_and_wrong_password_counts_tries(self):
        reply, _ = self.login()
        self.assertEqual(reply["returnCode"], 0)
        self.assertEqual(reply["returnValue"]["userid"], "10001")
        resp, data = self.post("/qo/login", json.dumps({"aid": "demo", "password": "x"}))
        self.assertIsNone(resp.getheader("Set-Cookie"))
        self.assertEqual(json.loads(data)["returnCode"], -905)

    def test_mobile_account_is_known_in_its_international_form(self):
        for aid, code in (("13800000000", 0), ("0086-13800000000", 0), ("0086-138-00000000", 0),
                          ("0044-13800000000", -911), ("0086-1380000000", -911), ("0086-", -911)):
            _, data = self.post("/qo/login", json.dumps({"aid": aid, "password": "demo123", "type": 0}))
            self.assertEqual(json.loads(data)["returnCode"], code, aid)

    def test_scripted_replies_are_used_the_given_number_of_times(self):
        self.post("/__admin/script", json.dumps({"path": "login", "raw": "{\"returnCode\":", "times": 1}))
        _, data = self.post("/qo/login", json.dumps({"aid": "demo", "password": "demo123"}))
        self.assertEqual(data, b"{\"returnCode\":")
        reply, _ = self.login()
        self.assertEqual(reply["returnCode"], 0)
        _, seen = self.post("/__admin/requests", "")
        self.assertEqual([r["path"] for r in json.loads(seen)], ["login", "login"])

    def test_scripted_replies_can_redirect_and_be_padded_to_a_length(self):
        self.post("/__admin/script", json.dumps({"path": "login", "status": 302, "raw": "",
                                                 "headers": {"Location": "/qo/login"}}))
        resp, _ = self.post("/qo/login", json.dumps({"aid": "demo", "password": "demo123"}))
        self.assertEqual((resp.status, resp.getheader("Location")), (302, "/qo/login"))
        self.post("/__admin/script", json.dumps({"path": "login", "length": 5000}))
        resp, data = self.post("/qo/login", json.dumps({"aid": "demo", "password": "demo123"}))
        self.assertEqual(len(data), 5000)
        self.assertEqual(json.loads(data)["returnCode"], 0, "the handler's own answer, padded")

    def test_a_held_answer_waits_for_its_release_while_other_calls_are_answered(self):
        self.post("/__admin/script", json.dumps({"path": "login", "hold": True, "reply": {"returnCode": 0},
                                                 "headers": {"Set-Cookie": "JSESSIONID=LATE; Path=/"}}))
        late = {}
        caller = threading.Thread(target=lambda: late.update(
            zip(("resp", "data"), self.post("/qo/login", json.dumps({"aid": "demo", "password": "demo123"})))))
        caller.start()
        deadline = time.time() + 10
        while json.loads(self.post("/__admin/held", "")[1])["held"] != 1 and time.time() < deadline:
            time.sleep(0.01)
        reply, _ = self.login()
        self.assertEqual(reply["returnCode"], 0, "answered while the other waits")
        self.assertNotIn("resp", late)
        _, released = self.post("/__admin/release", "")
        self.assertTrue(json.loads(released)["released"])
        caller.join(10)
        self.assertEqual(late["resp"].getheader("Set-Cookie"), "JSESSIONID=LATE; Path=/")
        self.assertEqual(json.loads(late["data"]), {"returnCode": 0})
        _, none = self.post("/__admin/release", "")
        self.assertFalse(json.loads(none)["released"])

    def test_a_market_list_page_shows_offers_and_keeps_its_page_commands(self):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        conn.request("GET", "/qo/product/route.html?action=304&cardid=%3Cb%3E&userid=10001")
        page = conn.getresponse().read().decode("utf-8")
        conn.close()
        self.assertEqual(page.count("<tr><td>"), 8, "eight offers")
        self.assertIn('id="offer"', page)
        self.assertIn("tesvari://native/getmanudate", page)
        self.assertNotIn("<b>", page, "the card id from the address is escaped")

    def test_a_service_refusing_sessions_answers_every_call_after_a_login_with_903(self):
        def code(path, cookie):
            return json.loads(self.post(path, "{}", cookie)[1])["returnCode"]

        _, before = self.login()
        self.assertEqual(code("/qo/getuserinfo", before), 0)
        self.post("/__admin/refusesessions", json.dumps({"on": True}))
        reply, refused = self.login()
        self.assertEqual(reply["returnCode"], 0, "the login itself succeeds")
        for cookie in (before, refused):
            self.assertEqual(code("/qo/getuserinfo", cookie), -903)
            self.assertEqual(code("/qo/getserverauthcode", cookie), -903)
        self.post("/__admin/refusesessions", json.dumps({"on": False}))
        self.assertEqual(code("/qo/getuserinfo", refused), -903, "a session once forgotten stays gone")
        _, kept = self.login()
        self.assertEqual(code("/qo/getuserinfo", kept), 0)

    def test_an_outage_answers_every_call_with_500_until_it_ends(self):
        _, cookie = self.login()
        self.post("/__admin/outage", json.dumps({"on": True}))
        for path, body in (("/qo/getuserinfo", "{}"), ("/qo/login", "{}"), ("/qo/nosuchmethod", "{}")):
            resp, _ = self.post(path, body, cookie)
            self.assertEqual(resp.status, 500, path)
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        conn.request("GET", "/qo/product/route.html?action=304")
        self.assertEqual(conn.getresponse().status, 500, "transfers and pages too")
        conn.close()
        self.post("/__admin/outage", json.dumps({"on": False}))
        resp, data = self.post("/qo/getuserinfo", "{}", cookie)
        self.assertEqual(json.loads(data)["returnCode"], 0, "the session outlives the outage")

    def test_a_request_failing_more_than_a_handful_of_times_a_minute_is_told_as_a_loop(self):
        def loops():
            _, data = self.post("/__admin/repeatedfailures", "")
            return json.loads(data)

        # Six refusals of one request, and failures of others, are no loop yet.
        for _ in range(6):
            self.post("/qo/getuserinfo", json.dumps({"userid": "10001"}))
        self.post("/__admin/script", json.dumps({"path": "enumfolder", "status": 500, "raw": "", "times": 3}))
        for _ in range(3):
            self.post("/qo/enumfolder", "{}")
        for n in range(5):
            self.post("/qo/getuserinfo", json.dumps({"userid": str(n)}))
        self.assertEqual(loops(), [])
        # The seventh refusal of the same request within the minute is one.
        self.post("/qo/getuserinfo", json.dumps({"userid": "10001"}))
        self.assertEqual(loops(), [{"path": "getuserinfo", "body": '{"userid": "10001"}', "most": 7}])

    def test_unknown_paths_and_malformed_bodies(self):
        resp, _ = self.post("/qo/nosuchmethod", "{}")
        self.assertEqual(resp.status, 404)
        _, data = self.post("/qo/login", "{not json")
        self.assertEqual(json.loads(data)["returnCode"], -1)


if __name__ == "__main__":
    sys.path.insert(0, HERE)
    unittest.main()
