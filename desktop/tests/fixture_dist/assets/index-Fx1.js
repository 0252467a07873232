document.getElementById("root").textContent = "ZAVO ONE";
